# What every journey sources: the session, the program, input, screenshots and waits.
# A journey is run as: bash <name>_journey.sh PATH_OF_THE_PROGRAM
# With E2E_KEEP=FOLDER its screenshots and the program's output are kept there.
# shellcheck source-path=SCRIPTDIR
set -euo pipefail

e2e_lib_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=lib/wait.sh
source "$e2e_lib_dir/wait.sh"
# shellcheck source=lib/session.sh
source "$e2e_lib_dir/session.sh"
# shellcheck source=lib/pixels.sh
source "$e2e_lib_dir/pixels.sh"
# shellcheck source=lib/input.sh
source "$e2e_lib_dir/input.sh"
# shellcheck source=lib/program.sh
source "$e2e_lib_dir/program.sh"
# shellcheck source=lib/panel.sh
source "$e2e_lib_dir/panel.sh"
# shellcheck source=lib/files.sh
source "$e2e_lib_dir/files.sh"
# shellcheck source=lib/dialogs.sh
source "$e2e_lib_dir/dialogs.sh"
# shellcheck source=lib/time_digits.sh
source "$e2e_lib_dir/time_digits.sh"

# What every journey sources: the session, the program, input, screenshots and waits.
# A journey is run as: bash <name>_journey.sh PATH_OF_THE_PROGRAM
# With E2E_KEEP=FOLDER its screenshots and the program's output are kept there.
set -euo pipefail

e2e_lib_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$e2e_lib_dir/wait.sh"
source "$e2e_lib_dir/session.sh"
source "$e2e_lib_dir/pixels.sh"
source "$e2e_lib_dir/input.sh"
source "$e2e_lib_dir/program.sh"
source "$e2e_lib_dir/controls.sh"

#!/bin/bash
# The Slurm array script of docs/families.md, taken from the page itself with smaller
# numbers, run on a Slurm of its own (one node, this machine, daemons from Debian's
# packages started here), its shares put together by the page's --merge command, and
# the result compared with the family run in one piece. Every daemon it starts is
# stopped however it ends. Without root or the packages it says so and is skipped
# (status 77), never passed.
set -euo pipefail
run=$1
page=$2

skip() {
  echo "skipped: $*"
  exit 77
}
[ "$(id -u)" = 0 ] || skip "not root: a Slurm of its own needs root to start munged, slurmctld and slurmd"
for program in munged munge slurmctld slurmd sinfo sbatch squeue scontrol scancel setpriv; do
  command -v "$program" >/dev/null ||
    skip "$program is not installed (scripts/setup.sh installs munge, slurmctld, slurmd and slurm-client)"
done
[ -r /etc/munge/munge.key ] || skip "/etc/munge/munge.key is missing (the munge package makes it)"

dir=$(mktemp -d)
chmod 755 "$dir"
pids=()
# A daemon has ended when it is gone or only waits to be reaped.
gone() { ! kill -0 "$1" 2>/dev/null || [[ "$(ps -o stat= -p "$1" 2>/dev/null)" == Z* ]]; }
stop_all() {
  local status=$? pid i n
  trap - EXIT
  if [ -n "${SLURM_CONF:-}" ] && [ ${#pids[@]} -gt 1 ]; then
    scancel --quiet --user root >/dev/null 2>&1 || true
    scontrol shutdown >/dev/null 2>&1 || true
  fi
  # The controller and the node before munged, which they use to the end.
  for ((n = ${#pids[@]} - 1; n >= 0; n--)); do
    pid=${pids[n]}
    kill -TERM "$pid" 2>/dev/null || true
    for ((i = 0; i < 100; i++)); do gone "$pid" && break; sleep 0.1; done
    gone "$pid" || kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  if [ "$status" != 0 ]; then
    for log in "$dir"/*.log "$dir"/munge/log "$dir"/work/slurm-*.out; do
      [ -f "$log" ] && { echo "--- $log"; tail -n 20 "$log"; }
    done
  fi
  rm -rf "$dir"
  exit "$status"
}
trap stop_all EXIT

# munge: a socket of its own, in a folder that only the munge user writes and all may
# enter, as munged demands.
mkdir "$dir/munge" "$dir/key"
chown munge:munge "$dir/munge" "$dir/key"
chmod 755 "$dir/munge"
chmod 700 "$dir/key"
install -o munge -g munge -m 400 /etc/munge/munge.key "$dir/key/munge.key"
socket=$dir/munge/socket
setpriv --reuid=munge --regid=munge --init-groups -- munged --foreground --socket="$socket" \
  --key-file="$dir/key/munge.key" --log-file="$dir/munge/log" --pid-file="$dir/munge/pid" \
  --seed-file="$dir/key/seed" >>"$dir/munged.log" 2>&1 &
pids+=($!)
for ((i = 0; i < 100; i++)); do [ -S "$socket" ] && break; sleep 0.1; done
munge --socket="$socket" --no-input >/dev/null || { echo "munged does not answer"; exit 1; }

# Slurm: everything under dir, ports that are free now, no cgroups and no accounting.
read -r controller_port node_port < <(python3 -c '
import socket
s = [socket.socket() for _ in range(2)]
for x in s: x.bind(("127.0.0.1", 0))
print(*[x.getsockname()[1] for x in s])')
node=$(slurmd -C | head -n 1 | sed 's/ *$//')
mkdir "$dir/state" "$dir/spool" "$dir/work" "$dir/bin"
export SLURM_CONF=$dir/slurm.conf
cat >"$SLURM_CONF" <<EOF
ClusterName=quondel
SlurmctldHost=$(hostname -s)(127.0.0.1)
SlurmctldPort=$controller_port
SlurmdPort=$node_port
AuthType=auth/munge
AuthInfo=socket=$socket
SlurmUser=root
SlurmdUser=root
StateSaveLocation=$dir/state
SlurmdSpoolDir=$dir/spool
SlurmctldPidFile=$dir/slurmctld.pid
SlurmdPidFile=$dir/slurmd.pid
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
SchedulerParameters=batch_sched_delay=0
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
ReturnToService=2
MpiDefault=none
$node NodeAddr=127.0.0.1 State=UNKNOWN
PartitionName=quondel Nodes=ALL Default=YES MaxTime=INFINITE State=UP
EOF
slurmctld -D >>"$dir/slurmctld.log" 2>&1 &
pids+=($!)
slurmd -D >>"$dir/slurmd.log" 2>&1 &
pids+=($!)
for ((i = 0; i < 100; i++)); do
  sinfo -h -o %T 2>/dev/null | grep -q '^idle' && break
  sleep 0.1
done
sinfo -h -o %T | grep -q '^idle' || { echo "the node never became idle"; exit 1; }

# The page's array script and merge command, with smaller numbers. Each change must
# find its text, so that the page cannot drift from what is tested.
cd "$dir/work"
python3 - "$page" <<'PY'
import re, sys
text = open(sys.argv[1], encoding="utf-8").read()
blocks = re.findall(r"(?:^    .*\n|^\n)+", text, re.M)
blocks = ["\n".join(line[4:] for line in b.strip("\n").split("\n")) + "\n" for b in blocks]
script = next(b for b in blocks if b.startswith("#!/bin/bash\n#SBATCH --array="))
merge = next(b for b in blocks if b.startswith("quondel-run --merge part-*.csv "))
smaller = [("--array=1-16", "--array=1-4"), ("--cpus-per-task=8", "--cpus-per-task=1"),
           ("--steps 1000000", "--steps 400"), ("A3=0:2:200", "A3=0:2:5"), ("D3=0.5:1.5:50", "D3=0.5:1.5:3"),
           ("--jobs 8", "--jobs 1"), ("/16 ", "/4 ")]
for old, new in smaller:
    assert old in script, f"the array script of {sys.argv[1]} has no {old}"
    script = script.replace(old, new)
assert "--stop-apart 40" in script, "the array script's family is not the one this test knows"
open("family.sh", "w").write(script)
open("merge.sh", "w").write(merge)
# The family in one piece: the array script's command line without its share.
whole = script
for old, new in [("--part $SLURM_ARRAY_TASK_ID/4 ", ""), ("part-$SLURM_ARRAY_TASK_ID.csv", "whole.csv")]:
    assert old in whole, f"the array script of {sys.argv[1]} has no {old}"
    whole = whole.replace(old, new)
open("whole.sh", "w").write(whole)
PY
ln -s "$run" "$dir/bin/quondel-run"
export PATH=$dir/bin:$PATH

job=$(sbatch --parsable family.sh)
for ((i = 0; i < 1200; i++)); do
  [ -z "$(squeue -h -j "$job" 2>/dev/null)" ] && break
  sleep 0.1
done
[ -z "$(squeue -h -j "$job")" ] || { echo "the array job $job did not end in two minutes"; exit 1; }
states=$(scontrol show job "$job" | grep -Eo 'JobState=[A-Z]+|ExitCode=[0-9:]+' | sort | uniq -c)
echo "$states"
[ "$(scontrol show job "$job" | grep -c 'JobState=COMPLETED .*')" = 4 ] || { echo "not 4 tasks completed"; exit 1; }
[ "$(scontrol show job "$job" | grep -c 'ExitCode=0:0')" = 4 ] || { echo "a task did not exit with 0"; exit 1; }
ls part-1.csv part-2.csv part-3.csv part-4.csv >/dev/null

bash merge.sh
bash whole.sh
python3 - <<'PY'
import csv
timing = {"wall_seconds", "wall_steps_per_second"}
def rows(name):
    with open(name, newline="") as f:
        reader = csv.reader(f)
        header = next(reader)
        keep = [i for i, c in enumerate(header) if c not in timing]
        return [[row[i] for i in keep] for row in reader]
merged, whole = rows("all.csv"), rows("whole.csv")
assert len(whole) == 15, len(whole)
assert merged == whole, "the merged shares are not the family run in one piece"
print("the Slurm array's shares, merged, equal the family in one piece:", len(whole), "runs")
PY

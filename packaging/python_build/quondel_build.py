"""The build backend of `pip install .` (PEP 517 and PEP 660): the project's own CMake build of the
module, with the core and nothing else, in build-python/ beside this tree's other builds (or in the
folder of `--config-settings build-dir=FOLDER`), and its package laid into a wheel. Only the
standard library: pip needs nothing from an index to use it."""

import base64
import hashlib
import os
import re
import subprocess
import sys
import sysconfig
import zipfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BUILD = os.path.join(ROOT, "build-python")
NAME = "quondel"


def _version():
    with open(os.path.join(ROOT, "CMakeLists.txt"), encoding="utf-8") as f:
        found = re.search(r"project\(\s*Quondel\s+VERSION\s+([0-9.]+)", f.read())
    if not found:
        raise RuntimeError("CMakeLists.txt names no version of the project")
    return found.group(1)


def _tag():
    """The wheel's tag: the module is built for this interpreter and machine alone."""
    python = f"cp{sys.version_info.major}{sys.version_info.minor}"
    platform = sysconfig.get_platform().replace("-", "_").replace(".", "_")
    return f"{python}-{python}{getattr(sys, 'abiflags', '')}-{platform}"


def _build(config_settings):
    """The module built with this interpreter: the folder of the package quondel, as the build lays it out."""
    build = os.path.abspath((config_settings or {}).get("build-dir") or BUILD)
    # pip's isolation hides the system's site-packages (numpy among them) from any python run with its
    # PYTHONPATH; CMake's check of numpy and the build must see what this interpreter sees outside pip.
    env = {k: v for k, v in os.environ.items() if k not in ("PYTHONPATH", "PYTHONNOUSERSITE", "PYTHONHOME")}
    configure = ["cmake", "-S", ROOT, "-B", build, "-DCMAKE_BUILD_TYPE=Release", "-DQUONDEL_WITH_QT=OFF",
                 "-DQUONDEL_BUILD_UI=OFF", "-DQUONDEL_BUILD_TESTS=OFF", "-DQUONDEL_BUILD_BENCH=OFF",
                 "-DQUONDEL_BUILD_PYTHON=ON", f"-DPython_EXECUTABLE={sys.executable}"]
    jobs = env.get("CMAKE_BUILD_PARALLEL_LEVEL") or str(os.cpu_count() or 1)
    for command in (configure, ["cmake", "--build", build, "--target", "_quondel", "--parallel", jobs]):
        # The build's lines go to stderr, where pip shows them with -v and when the build fails.
        done = subprocess.run(command, env=env, stdout=sys.stderr, stderr=sys.stderr)
        if done.returncode != 0:
            raise RuntimeError(f"{' '.join(command)} failed with status {done.returncode}")
    package = os.path.join(build, "python", NAME)
    if not any(f.startswith("_quondel") and f.endswith(".so") for f in os.listdir(package)):
        raise RuntimeError(f"the build made no module _quondel in {package}: is pybind11-dev installed?")
    return package


def _metadata():
    return (f"Metadata-Version: 2.1\nName: {NAME}\nVersion: {_version()}\n"
            "Summary: Seven charged taons in 80-bit extended arithmetic, as the Quondel program runs them\n"
            "Requires-Python: >=3.9\nRequires-Dist: numpy\n")


def _write_wheel(directory, files):
    """files: (name in the wheel, bytes). The wheel's name."""
    dist_info = f"{NAME}-{_version()}.dist-info"
    files = list(files) + [
        (f"{dist_info}/METADATA", _metadata().encode()),
        (f"{dist_info}/WHEEL", f"Wheel-Version: 1.0\nGenerator: quondel_build\nRoot-Is-Purelib: false\n"
                               f"Tag: {_tag()}\n".encode()),
    ]
    record = []
    for name, data in files:
        digest = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode()
        record.append(f"{name},sha256={digest},{len(data)}")
    record.append(f"{dist_info}/RECORD,,")
    files.append((f"{dist_info}/RECORD", ("\n".join(record) + "\n").encode()))
    wheel = f"{NAME}-{_version()}-{_tag()}.whl"
    with zipfile.ZipFile(os.path.join(directory, wheel), "w", zipfile.ZIP_DEFLATED) as z:
        for name, data in files:
            info = zipfile.ZipInfo(name, date_time=(1980, 1, 1, 0, 0, 0))
            info.external_attr = 0o644 << 16
            info.compress_type = zipfile.ZIP_DEFLATED
            z.writestr(info, data)
    return wheel


def get_requires_for_build_wheel(config_settings=None):
    return []


def get_requires_for_build_editable(config_settings=None):
    return []


def build_wheel(wheel_directory, config_settings=None, metadata_directory=None):
    package = _build(config_settings)
    files = []
    for name in sorted(os.listdir(package)):
        if name.endswith((".py", ".pyi", ".so")) or name == "py.typed":
            with open(os.path.join(package, name), "rb") as f:
                files.append((f"{NAME}/{name}", f.read()))
    return _write_wheel(wheel_directory, files)


def build_editable(wheel_directory, config_settings=None, metadata_directory=None):
    """A wheel that puts the build's folder python on the path: the package as the build lays it out, so
    that `cmake --build build-python --target _quondel` takes a change of the sources without installing."""
    package = _build(config_settings)
    return _write_wheel(wheel_directory, [(f"_{NAME}_editable.pth", (os.path.dirname(package) + "\n").encode())])

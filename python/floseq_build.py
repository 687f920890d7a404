"""Build backend of the Python module floseq, for pip (PEP 517).

"python3 -m pip install ." configures this source tree with CMake for the
running python3 (the module alone: no tests, no benchmarks), builds the
module, and hands pip a wheel holding the package floseq and its metadata
(version, licence Apache-2.0). Nothing is fetched from a package index.
"""

import base64
import hashlib
import os
import subprocess
import sys
import sysconfig
import tempfile
import zipfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
NAME, VERSION = "floseq", "1.0.0"


def _metadata():
    with open(os.path.join(ROOT, "python", "METADATA.in"), encoding="utf-8") as f:
        return f.read().replace("@PROJECT_VERSION@", VERSION)


def _tag():
    impl = f"cp{sys.version_info.major}{sys.version_info.minor}"
    plat = sysconfig.get_platform().replace("-", "_").replace(".", "_")
    return f"{impl}-{impl}-{plat}"


def _build_module(build_dir):
    cmake = os.environ.get("CMAKE", "cmake")
    subprocess.run([cmake, "-S", ROOT, "-B", build_dir, "-DCMAKE_BUILD_TYPE=Release",
                    "-DFLOSEQ_TESTS=OFF", "-DFLOSEQ_BENCH=OFF", "-DFLOSEQ_JSON=ON", "-DFLOSEQ_PYTHON=ON",
                    "-DFLOSEQ_EXACT=ON",
                    f"-DPython_EXECUTABLE={sys.executable}"], check=True, stdout=sys.stderr)
    subprocess.run([cmake, "--build", build_dir, "--target", "floseq_python", "-j",
                    os.environ.get("FLOSEQ_BUILD_JOBS", "4")], check=True, stdout=sys.stderr)
    return os.path.join(build_dir, "python", "floseq")


def get_requires_for_build_wheel(config_settings=None):
    return []


def get_requires_for_build_sdist(config_settings=None):
    return []


def build_wheel(wheel_directory, config_settings=None, metadata_directory=None):
    wheel_name = f"{NAME}-{VERSION}-{_tag()}.whl"
    dist_info = f"{NAME}-{VERSION}.dist-info"
    with tempfile.TemporaryDirectory(prefix="floseq-build-") as build_dir:
        package = _build_module(build_dir)
        files = {}
        for leaf in sorted(os.listdir(package)):
            if leaf in ("__init__.py", "__init__.pyi", "py.typed") or leaf.startswith("_floseq"):
                with open(os.path.join(package, leaf), "rb") as f:
                    files[f"floseq/{leaf}"] = f.read()
        with open(os.path.join(ROOT, "LICENSE"), "rb") as f:
            files[f"{dist_info}/LICENSE"] = f.read()
        files[f"{dist_info}/METADATA"] = _metadata().encode()
        files[f"{dist_info}/WHEEL"] = (f"Wheel-Version: 1.0\nGenerator: floseq_build\n"
                                       f"Root-Is-Purelib: false\nTag: {_tag()}\n").encode()
        files[f"{dist_info}/top_level.txt"] = b"floseq\n"
        record = []
        for path, data in files.items():
            digest = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode()
            record.append(f"{path},sha256={digest},{len(data)}")
        record.append(f"{dist_info}/RECORD,,")
        files[f"{dist_info}/RECORD"] = ("\n".join(record) + "\n").encode()
        with zipfile.ZipFile(os.path.join(wheel_directory, wheel_name), "w",
                             zipfile.ZIP_DEFLATED) as whl:
            for path, data in files.items():
                whl.writestr(path, data)
    return wheel_name

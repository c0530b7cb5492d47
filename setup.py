"""The one step setuptools cannot take from pyproject.toml: the engine tembris._engine comes
from the project's CMake build (target tembris_python), never from a source list of its own.

TEMBRIS_BUILD_DIR names a CMake build folder to reuse (it is only brought up to date);
without it a release build is configured under build/python-package/cmake."""
import os
import pathlib
import re
import shutil
import subprocess

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = pathlib.Path(__file__).resolve().parent


def cmake_version():
    """The version the CMake project declares, the one every other part carries."""
    text = (ROOT / "CMakeLists.txt").read_text()
    return re.search(r"project\(tembris VERSION ([0-9.]+)", text).group(1)


def cached(build, name):
    for line in (build / "CMakeCache.txt").read_text().splitlines():
        if line.startswith(name + ":"):
            return line.split("=", 1)[1]
    raise SystemExit(f"{build} was configured without the Python module ({name} is not set)")


class CMakeEngine(build_ext):
    def build_extension(self, ext):
        named = os.environ.get("TEMBRIS_BUILD_DIR")
        if named:
            build = pathlib.Path(named).resolve()
            if not (build / "CMakeCache.txt").is_file():
                raise SystemExit(f"TEMBRIS_BUILD_DIR={named} is no CMake build folder")
        else:
            build = ROOT / "build" / "python-package" / "cmake"
            subprocess.check_call(["cmake", "-S", str(ROOT), "-B", str(build), "-G", "Ninja",
                                   "-DCMAKE_BUILD_TYPE=Release", "-DTEMBRIS_BUILD_PYTHON=ON"])
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL", "4")
        subprocess.check_call(["cmake", "--build", str(build), "--target", "tembris_python",
                               "-j", jobs])
        package = pathlib.Path(cached(build, "TEMBRIS_PYTHON_DIR")) / "tembris"
        engines = sorted(package.glob("_engine.*.so"))
        if len(engines) != 1:
            raise SystemExit(f"{package} holds {len(engines)} engines, not one")
        target = pathlib.Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(engines[0], target)


# setuptools keeps its own steps out of the checkout, beside the CMake builds.
(ROOT / "build" / "python-package").mkdir(parents=True, exist_ok=True)

setup(
    version=cmake_version(),
    ext_modules=[Extension("tembris._engine", sources=[])],
    cmdclass={"build_ext": CMakeEngine},
    options={"build": {"build_base": "build/python-package"},
             "egg_info": {"egg_base": "build/python-package"}},
)

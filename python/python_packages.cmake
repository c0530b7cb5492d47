# The Python module's packages, looked up before the layers are added: when they are there,
# every layer is compiled position-independent so that the module can take it in.
# The fuzz and ThreadSanitizer builds leave it out, as neither runs the interpreter, and so
# does a cross build, whose machine's Python is not the one found here.
if(TEMBRIS_FUZZ OR TEMBRIS_THREAD_SANITIZER OR CMAKE_CROSSCOMPILING)
  set(tembris_python_default OFF)
else()
  set(tembris_python_default ON)
endif()
option(TEMBRIS_BUILD_PYTHON "Build the Python module tembris" ${tembris_python_default})
set(TEMBRIS_PYTHON_FOUND FALSE)
if(TEMBRIS_BUILD_PYTHON)
  # Debian's interpreter by its path, so that another python3 first on PATH is not the one
  # the module is built for.
  if(NOT DEFINED Python3_EXECUTABLE AND EXISTS /usr/bin/python3)
    set(Python3_EXECUTABLE /usr/bin/python3 CACHE FILEPATH "The Python the module is built for")
  endif()
  find_package(Python3 QUIET COMPONENTS Interpreter Development.Module NumPy)
  if(Python3_FOUND)
    find_package(pybind11 CONFIG QUIET)
  endif()
  if(Python3_Development.Module_FOUND AND Python3_NumPy_FOUND AND pybind11_FOUND)
    set(TEMBRIS_PYTHON_FOUND TRUE)
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
    # Position-independent code may not inline the layers' own functions into each other
    # unless told that nothing replaces them at load time.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      add_compile_options(-fno-semantic-interposition)
    endif()
  else()
    message(NOTICE "pybind11, the Python headers or numpy not found (Debian packages"
                   " pybind11-dev, python3-dev, python3-numpy): the Python module is left out;"
                   " -DTEMBRIS_BUILD_PYTHON=OFF leaves it out without this message.")
  endif()
endif()

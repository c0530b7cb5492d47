# cmake -DSOURCE_ROOT=DIR -DPAGE=docs/tembris.html -P check_page.cmake
# Fails when the page was built from other sources than the checkout's, or has grown past
# what one self-contained file may weigh.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/source_hash.cmake)
if(NOT EXISTS ${PAGE})
  message(FATAL_ERROR "${PAGE} is missing: run web/make_page.sh to make it")
endif()
file(SIZE ${PAGE} size)
if(size GREATER_EQUAL 1048576)
  message(FATAL_ERROR "${PAGE} is ${size} bytes, not under 1 MiB")
endif()
file(STRINGS ${PAGE} lines REGEX "<meta name=\"tembris-source-hash\" content=\"[0-9a-f]+\">"
     LIMIT_COUNT 1)
string(REGEX MATCH "content=\"([0-9a-f]+)\"" found "${lines}")
set(page_hash ${CMAKE_MATCH_1})
tembris_page_source_hash(${SOURCE_ROOT} hash)
if(NOT page_hash STREQUAL hash)
  message(FATAL_ERROR
    "${PAGE} was built from other sources (its hash ${page_hash}, the sources' now ${hash}): "
    "run web/make_page.sh to remake it, and commit it")
endif()
message(STATUS "${PAGE}: current with its sources (${hash}), ${size} bytes")

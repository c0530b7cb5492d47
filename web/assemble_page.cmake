# cmake -DSOURCE_ROOT=DIR -DENGINE=tembris_engine.js -DOUTPUT=tembris.html -P assemble_page.cmake
# Sets the pictures' style and the page's own, the page's script, the engine, its WebAssembly and the sources' hash into
# the frame.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/source_hash.cmake)
tembris_page_source_hash(${SOURCE_ROOT} hash)
file(READ ${CMAKE_CURRENT_LIST_DIR}/page.html page)
file(READ ${CMAKE_CURRENT_LIST_DIR}/page.css style)
file(READ ${CMAKE_CURRENT_LIST_DIR}/page.js script)
file(READ ${ENGINE} engine)
# The engine's WebAssembly beside its script, as base64 in a script element of its own that
# is never run: the page decodes it and starts the engine from it.
string(REGEX REPLACE "\\.js$" ".wasm" wasm ${ENGINE})
execute_process(COMMAND base64 -w0 ${wasm} OUTPUT_VARIABLE engine_wasm RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot encode ${wasm} as base64")
endif()
# The pictures' style sheet, asked of the engine itself, goes in the head: the first frame
# is drawn in it and nothing moves once the script has started.
find_program(node_program NAMES node nodejs REQUIRED)
execute_process(COMMAND ${node_program} ${CMAKE_CURRENT_LIST_DIR}/report_style.js ${ENGINE} ${wasm}
                OUTPUT_VARIABLE report_style RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot read the pictures' style sheet from ${ENGINE}")
endif()
# Inside a <script> element only "</script" ends it early; written "<\/script" it is the
# same text to the script.
string(REPLACE "</script" "<\\/script" engine "${engine}")
string(REPLACE "</script" "<\\/script" script "${script}")
string(REPLACE "@SOURCE_HASH@" "${hash}" page "${page}")
string(REPLACE "@REPORT_STYLE@" "${report_style}" page "${page}")
string(REPLACE "@STYLE@" "${style}" page "${page}")
# The engine goes in last, so that nothing it holds is taken for a place-holder.
string(REPLACE "@SCRIPT@" "${script}" page "${page}")
string(REPLACE "@ENGINE_WASM@" "${engine_wasm}" page "${page}")
string(REPLACE "@ENGINE@" "${engine}" page "${page}")
file(WRITE ${OUTPUT} "${page}")

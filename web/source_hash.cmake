# The hash of the sources the page is built from: every C++ source and header of the
# layers it compiles, their build rules, the page's own script, style and frame and the
# scripts that assemble it, in the order of their
# paths from the project's root, so that neither the checkout's place nor a build folder
# changes it. The page carries it; a test compares it with the sources of the checkout.
set(TEMBRIS_PAGE_LAYERS platform bitmatrix random cipher engine engine/kernels blockio keystore pictures cryptanalysis web)

function(tembris_page_source_hash root result)
  set(files)
  foreach(layer ${TEMBRIS_PAGE_LAYERS})
    file(GLOB found RELATIVE ${root} ${root}/${layer}/*.cpp ${root}/${layer}/*.h)
    list(APPEND files ${found} ${layer}/CMakeLists.txt)
  endforeach()
  list(APPEND files web/page.html web/page.css web/page.js web/report_style.js web/assemble_page.cmake
       web/source_hash.cmake)
  list(SORT files)
  set(listing "")
  foreach(file ${files})
    file(SHA256 ${root}/${file} digest)
    string(APPEND listing "${file} ${digest}\n")
  endforeach()
  string(SHA256 digest "${listing}")
  set(${result} ${digest} PARENT_SCOPE)
endfunction()

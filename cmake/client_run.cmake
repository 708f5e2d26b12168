cmake_policy(VERSION 3.25)
# Runs at build time: Vite builds the client into DIR/dist, then every file
# of it goes into one GResource under /in/orvalis/vahro/client.
set(dist "${DIR}/dist")
execute_process(
  COMMAND "${CLIENT}/node_modules/.bin/vite" build --logLevel warn --mode ${MODE} --outDir "${dist}" --emptyOutDir
  WORKING_DIRECTORY "${CLIENT}"
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "vite build of the client failed (${rc})")
endif()

file(GLOB_RECURSE files RELATIVE "${dist}" "${dist}/*")
list(SORT files)
if(NOT "index.html" IN_LIST files)
  message(FATAL_ERROR "the client bundle has no index.html")
endif()
set(xml "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gresources>\n  <gresource prefix=\"/in/orvalis/vahro/client\">\n")
foreach(f IN LISTS files)
  string(APPEND xml "    <file>${f}</file>\n")
endforeach()
string(APPEND xml "  </gresource>\n</gresources>\n")
file(WRITE "${DIR}/client.gresource.xml" "${xml}")

execute_process(
  COMMAND "${COMPILER}" --sourcedir=${dist} --generate-source --target=${DIR}/resources.c "${DIR}/client.gresource.xml"
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "glib-compile-resources failed (${rc})")
endif()

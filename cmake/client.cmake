# The client bundle, built by Vite from client/ and compiled into the window
# program as a GResource (served from app://, see src/shell/gtk/app_scheme.cpp).

find_program(NIVAKHA_NPM npm REQUIRED)
find_program(NIVAKHA_GLIB_COMPILE_RESOURCES glib-compile-resources REQUIRED)

set(NIVAKHA_CLIENT_DIR "${CMAKE_SOURCE_DIR}/client")

# The client's npm packages, installed when package-lock.json is newer than
# the last install (the setup script normally has done it already).
add_custom_command(
  OUTPUT "${NIVAKHA_CLIENT_DIR}/node_modules/.package-lock.json"
  COMMAND ${NIVAKHA_NPM} ci --no-audit --no-fund --loglevel=error
  WORKING_DIRECTORY "${NIVAKHA_CLIENT_DIR}"
  DEPENDS "${NIVAKHA_CLIENT_DIR}/package-lock.json"
  COMMENT "Installing the client's npm packages"
  VERBATIM)
add_custom_target(nivakha_client_packages DEPENDS "${NIVAKHA_CLIENT_DIR}/node_modules/.package-lock.json")

# Every file of the client that can change the bundle (not its packages, its
# tests or an earlier bundle).
function(nivakha_client_inputs out_var)
  file(GLOB entries LIST_DIRECTORIES true "${NIVAKHA_CLIENT_DIR}/*")
  set(inputs)
  foreach(entry IN LISTS entries)
    get_filename_component(name "${entry}" NAME)
    if(name MATCHES "^(node_modules|dist|e2e)$")
      continue()
    endif()
    if(IS_DIRECTORY "${entry}")
      file(GLOB_RECURSE files CONFIGURE_DEPENDS "${entry}/*")
      list(APPEND inputs ${files})
    else()
      list(APPEND inputs "${entry}")
    endif()
  endforeach()
  list(FILTER inputs EXCLUDE REGEX "\\.test\\.tsx?$")
  set(${out_var} ${inputs} PARENT_SCOPE)
endfunction()

# Builds the bundle in Vite's mode (production, or test: the bridge module
# then also offers itself to test drivers) into
# <binary dir>/client-<mode>/dist and sets out_var to the generated C source
# that holds it.
function(nivakha_client_resources out_var mode)
  nivakha_client_inputs(inputs)
  set(dir "${CMAKE_CURRENT_BINARY_DIR}/client-${mode}")
  set(out "${dir}/resources.c")
  add_custom_command(
    OUTPUT "${out}"
    COMMAND ${CMAKE_COMMAND} -DCLIENT=${NIVAKHA_CLIENT_DIR} -DDIR=${dir} -DMODE=${mode}
            -DCOMPILER=${NIVAKHA_GLIB_COMPILE_RESOURCES} -P "${CMAKE_SOURCE_DIR}/cmake/client_run.cmake"
    DEPENDS ${inputs} "${CMAKE_SOURCE_DIR}/cmake/client_run.cmake"
            "${NIVAKHA_CLIENT_DIR}/package-lock.json"
    COMMENT "Building the client bundle (${mode})"
    VERBATIM)
  set(${out_var} "${out}" PARENT_SCOPE)
endfunction()

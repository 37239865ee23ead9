# A subsystem's part of the web page, wired by the subsystem's own build list: a JavaScript
# library its backend is linked with (the functions its C++ calls), a script the page loads
# beside the program, a file served beside the page that a script loads itself (a worker's),
# or a program of its own (its .wasm). web/CMakeLists.txt gathers them into the page.
function(zx_js_library target file)
  target_link_options(${target} INTERFACE "SHELL:--js-library ${file}")
  set_property(GLOBAL APPEND PROPERTY ZX_JS_LIBRARIES ${file})
endfunction()
function(zx_page_script file)
  set_property(GLOBAL APPEND PROPERTY ZX_PAGE_SCRIPTS ${file})
endfunction()
function(zx_page_file file)
  set_property(GLOBAL APPEND PROPERTY ZX_PAGE_FILES ${file})
endfunction()
function(zx_page_program target)
  set_property(GLOBAL APPEND PROPERTY ZX_PAGE_PROGRAMS ${target})
endfunction()

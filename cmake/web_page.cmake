# The browser build of the game (the `web` preset, `make web`): slimeline.js, slimeline.wasm and
# slimeline.data (the packed content) next to the page in build/web/.
set(SLIMELINE_WEB_OUTPUT_DIR "${PROJECT_SOURCE_DIR}/build/web" CACHE PATH
  "Where the browser build puts the page, the program and its packed content")

set_target_properties(slimeline PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${SLIMELINE_WEB_OUTPUT_DIR}")

# The content the game loads, and nothing a designer reads: the README and the loudness report
# stay behind. The screens' font keeps the path the game asks for.
set(SLIMELINE_WEB_FONT /usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf)
set(web_content_excludes "*.md" "*/loudness.txt")
set(web_pack_options "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/content@/content"
  "SHELL:--preload-file ${SLIMELINE_WEB_FONT}@${SLIMELINE_WEB_FONT}")
foreach(pattern IN LISTS web_content_excludes)
  list(APPEND web_pack_options "SHELL:--exclude-file ${pattern}")
endforeach()

target_link_options(slimeline PRIVATE
  # WebGL2 only: the renderer is written for GLES 3 and has no WebGL1 path.
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFULL_ES3
  -sALLOW_MEMORY_GROWTH=1
  # The page keeps the saves in IndexedDB and waits on its own set-up before the game starts.
  -lidbfs.js -sEXPORTED_RUNTIME_METHODS=FS,addRunDependency,removeRunDependency
  ${web_pack_options})
# The packed content changes without any source changing: relink when it does.
file(GLOB_RECURSE web_content_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/content/*)
set_property(TARGET slimeline APPEND PROPERTY LINK_DEPENDS ${web_content_files})

# The page around the program: the shell in web/, or a minimal one of ours while there is none.
if(EXISTS ${PROJECT_SOURCE_DIR}/web/index.html)
  file(GLOB web_page_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/web/*.html
    ${PROJECT_SOURCE_DIR}/web/*.css ${PROJECT_SOURCE_DIR}/web/*.js)
  add_custom_command(TARGET slimeline POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${web_page_files} "${SLIMELINE_WEB_OUTPUT_DIR}/"
    VERBATIM)
else()
  add_custom_command(TARGET slimeline POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different
      ${PROJECT_SOURCE_DIR}/cmake/web_fallback_index.html "${SLIMELINE_WEB_OUTPUT_DIR}/index.html"
    VERBATIM)
endif()

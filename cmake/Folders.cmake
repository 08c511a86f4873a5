# tlg_add_folders(<folder>...): adds the listed subfolders of the current folder. A subfolder with a
# CMakeLists.txt that is not listed would silently never build: the configure stops instead.
function(tlg_add_folders)
  foreach(folder ${ARGN})
    add_subdirectory(${folder})
  endforeach()
  file(GLOB entries LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(entry ${entries})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${entry}/CMakeLists.txt AND NOT entry IN_LIST ARGN)
      message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}/${entry} is missing from the folder list in "
                          "${CMAKE_CURRENT_LIST_FILE}")
    endif()
  endforeach()
endfunction()

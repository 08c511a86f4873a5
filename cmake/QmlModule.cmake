# tlg_add_qml_module(<target> URI <uri> [SHARED] [SOURCES <file>...] [QML_FILES <file>...]
#                    [SINGLETONS <file>...])
# The QML module of one feature: a library <target> holding module <uri> with its C++ types (SOURCES), its
# views (QML_FILES) and its QML singletons (SINGLETONS), laid out under qml/ in the build folder. A static
# module is linked into the app and imported at start; a SHARED one is loaded on first use.
function(tlg_add_qml_module target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "SHARED" "URI" "SOURCES;QML_FILES;SINGLETONS")
  string(REPLACE "." "/" uri_path ${arg_URI})
  set(module_args URI ${arg_URI} OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/qml/${uri_path} RESOURCE_PREFIX /qt/qml
                  VERSION 1.0 QML_FILES ${arg_QML_FILES} ${arg_SINGLETONS})
  if(arg_SOURCES)
    list(APPEND module_args SOURCES ${arg_SOURCES})
  endif()
  if(arg_SINGLETONS)
    set_source_files_properties(${arg_SINGLETONS} PROPERTIES QT_QML_SINGLETON_TYPE TRUE)
  endif()

  if(arg_SHARED)
    qt_add_library(${target} SHARED)
    qt_add_qml_module(${target} ${module_args})
  else()
    qt_add_library(${target} STATIC)
    qt_add_qml_module(${target} ${module_args} NO_PLUGIN_OPTIONAL)
    string(REPLACE "." "_" plugin ${arg_URI})
    set_property(GLOBAL APPEND PROPERTY TLG_QML_MODULES ${target})
    set_property(GLOBAL APPEND PROPERTY TLG_QML_PLUGINS ${plugin}Plugin)
  endif()
  if(arg_SOURCES)
    target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
endfunction()

# Warning sets, attached per target: glimmerdeck::warnings for everything,
# glimmerdeck::strict_warnings on top of it for the Qt-free libraries.
add_library(glimmerdeck_warnings INTERFACE)
add_library(glimmerdeck::warnings ALIAS glimmerdeck_warnings)
target_compile_options(glimmerdeck_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual -Wcast-qual
  -Wformat=2 -Wundef -Wvla -Werror=return-type
  $<$<BOOL:${GLIMMERDECK_WERROR}>:-Werror>)

add_library(glimmerdeck_strict_warnings INTERFACE)
add_library(glimmerdeck::strict_warnings ALIAS glimmerdeck_strict_warnings)
target_link_libraries(glimmerdeck_strict_warnings INTERFACE glimmerdeck_warnings)
target_compile_options(glimmerdeck_strict_warnings INTERFACE
  -Wconversion -Wsign-conversion -Wold-style-cast)

# Qt code: no implicit const char* -> QString, no narrowing in connect, no context-less connect.
add_library(glimmerdeck_qt_defines INTERFACE)
add_library(glimmerdeck::qt_defines ALIAS glimmerdeck_qt_defines)
target_compile_definitions(glimmerdeck_qt_defines INTERFACE
  QT_NO_CAST_FROM_ASCII QT_NO_NARROWING_CONVERSIONS_IN_CONNECT QT_NO_CONTEXTLESS_CONNECT)

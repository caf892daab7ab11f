# GLIMMERDECK_SANITIZE: OFF, address (AddressSanitizer with UndefinedBehaviorSanitizer; ON means
# the same) or thread (ThreadSanitizer). Applies to everything this project compiles and links;
# Qt and the other system libraries are used as installed, uninstrumented.
string(TOLOWER "${GLIMMERDECK_SANITIZE}" glimmerdeck_sanitize)
if(glimmerdeck_sanitize MATCHES "^(address|on)$")
  set(glimmerdeck_sanitize_flags -fsanitize=address,undefined -fno-sanitize-recover=all)
elseif(glimmerdeck_sanitize STREQUAL "thread")
  set(glimmerdeck_sanitize_flags -fsanitize=thread)
elseif(glimmerdeck_sanitize STREQUAL "off")
  return()
else()
  message(FATAL_ERROR "GLIMMERDECK_SANITIZE is OFF, address or thread, not '${GLIMMERDECK_SANITIZE}'")
endif()
add_compile_options(${glimmerdeck_sanitize_flags} -fno-omit-frame-pointer)
add_link_options(${glimmerdeck_sanitize_flags})

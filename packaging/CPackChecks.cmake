# Read by cpack before it builds a package. Without dpkg-shlibdeps (dpkg-dev) a Debian package
# would name none of the libraries the program needs and install a program that cannot start;
# without `file` cpack cannot tell the program from the other files. Refuse, and say what to
# install.
if(CPACK_GENERATOR STREQUAL "DEB")
  # On the PATH, where cpack's Debian generator runs them from.
  find_program(GLIMMERDECK_SHLIBDEPS dpkg-shlibdeps NO_DEFAULT_PATH PATHS ENV PATH)
  find_program(GLIMMERDECK_FILE_UTILITY file NO_DEFAULT_PATH PATHS ENV PATH)
  if(NOT GLIMMERDECK_SHLIBDEPS OR NOT GLIMMERDECK_FILE_UTILITY)
    message(FATAL_ERROR
      "A Debian package needs dpkg-shlibdeps and file to find the libraries it depends on. "
      "Install them with `apt-get install dpkg-dev file` (or run scripts/deps.sh), then run cpack again.")
  endif()
endif()

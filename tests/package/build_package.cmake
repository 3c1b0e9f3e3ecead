# Builds the Debian package of the build tree and unpacks it, once for all
# the package tests (a CTest fixture):
#   cmake -DBUILD_DIR=<build> -DSTAGE=<dir> -P build_package.cmake
# leaves STAGE/out/kalimbra_<version>_amd64.deb and STAGE/root. Without
# dpkg-deb it only empties STAGE; the tests then skip, saying why.
file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE})
find_program(DPKG_DEB dpkg-deb)
if(NOT DPKG_DEB)
  message(STATUS "dpkg-deb is not installed: no package to test")
  return()
endif()
execute_process(COMMAND ${CMAKE_CPACK_COMMAND} -G DEB --config ${BUILD_DIR}/CPackConfig.cmake -B ${STAGE}/out
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cpack failed (${status})")
endif()
file(GLOB packages ${STAGE}/out/*.deb)
foreach(package ${packages})
  execute_process(COMMAND ${DPKG_DEB} -x ${package} ${STAGE}/root RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "dpkg-deb -x ${package} failed (${status})")
  endif()
endforeach()

# Compiles the app's Java bridge and the test recorder for the JVM test in
# toolkit_tests. Without a JDK the test skips itself.
if(TARGET toolkit_tests AND JNI_FOUND AND JAVA_JVM_LIBRARY)
  find_program(CORALNEST_TEST_JAVAC javac HINTS ${JAVA_HOME}/bin NO_DEFAULT_PATH)
  if(NOT CORALNEST_TEST_JAVAC)
    find_program(CORALNEST_TEST_JAVAC javac)
  endif()
  if(CORALNEST_TEST_JAVAC)
    set(classes ${CMAKE_BINARY_DIR}/java-classes)
    file(GLOB_RECURSE java_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/java/*.java
         ${CMAKE_CURRENT_LIST_DIR}/java/*.java)
    add_custom_command(OUTPUT ${classes}/.stamp
      COMMAND ${CMAKE_COMMAND} -E make_directory ${classes}
      COMMAND ${CORALNEST_TEST_JAVAC} -encoding UTF-8 --release 11 -d ${classes} ${java_srcs}
      COMMAND ${CMAKE_COMMAND} -E touch ${classes}/.stamp
      DEPENDS ${java_srcs}
      COMMENT "Compiling the Java bridge classes"
      VERBATIM)
    add_custom_target(toolkit_java_classes DEPENDS ${classes}/.stamp)
    add_dependencies(toolkit_tests toolkit_java_classes)
    target_compile_definitions(toolkit_tests PRIVATE
      CORALNEST_TEST_JAVA_CLASSES="${classes}"
      CORALNEST_TEST_LIBJVM="${JAVA_JVM_LIBRARY}")
    target_link_libraries(toolkit_tests PRIVATE ${CMAKE_DL_LIBS})
  endif()
endif()

# Every header of the code folders compiles on its own: one tiny translation
# unit per header, built without the precompiled header, so that a header
# relying on what another include or the precompiled header happened to bring
# fails the build. The units are plain (no sanitizers, no optimisation) and
# only parsed (syntax_only.sh): no code is generated for them.
function(pv_header_check)
  set(units "")
  foreach(dir IN LISTS PV_CODE_DIRS ITEMS fuzz)
    file(GLOB headers CONFIGURE_DEPENDS RELATIVE "${CMAKE_SOURCE_DIR}" "${CMAKE_SOURCE_DIR}/${dir}/*.h")
    foreach(header IN LISTS headers)
      string(MAKE_C_IDENTIFIER "${header}" id)
      set(unit "${CMAKE_BINARY_DIR}/header_check/${id}.cpp")
      file(CONFIGURE OUTPUT "${unit}" CONTENT "#include \"${header}\"\n" @ONLY)
      list(APPEND units "${unit}")
    endforeach()
  endforeach()
  pv_code_libraries(libs)
  add_library(pv_header_check OBJECT ${units})
  set_target_properties(pv_header_check PROPERTIES AUTOMOC OFF UNITY_BUILD OFF COMPILE_OPTIONS "-Wall;-Wextra;-O0;-g0"
    CXX_COMPILER_LAUNCHER "${CMAKE_SOURCE_DIR}/cmake/syntax_only.sh")
  if(PICTAVIO_WERROR)
    target_compile_options(pv_header_check PRIVATE -Werror)
  endif()
  target_include_directories(pv_header_check PRIVATE "${CMAKE_SOURCE_DIR}")
  # The libraries only lend their include folders and definitions (Qt, the
  # picture libraries); nothing is linked.
  target_link_libraries(pv_header_check PRIVATE ${libs})
endfunction()

# Debian's JUCE, mended for the plug-in build without vendoring it: each patch in
# cmake/juce-patches is applied at configure time to a build-folder copy of the one
# header it changes, and tw_use_patched_juce(target) puts that copy ahead of
# Debian's modules for the target. A patch that no longer applies exactly stops the
# configure, so a changed JUCE is noticed instead of shipping the old fault again.
find_program(TW_PATCH_PROGRAM patch REQUIRED)

set(TW_PATCHED_JUCE_DIR "${CMAKE_BINARY_DIR}/juce-patched")

# patch file -> the header it changes, relative to JUCE's modules folder
set(TW_JUCE_PATCHES
  "juce_VST3Common-no-copy-per-block.patch=juce_audio_processors/format_types/juce_VST3Common.h")

foreach(entry IN LISTS TW_JUCE_PATCHES)
  string(REPLACE "=" ";" parts "${entry}")
  list(GET parts 0 patch_name)
  list(GET parts 1 header)
  set(patch_file "${PROJECT_SOURCE_DIR}/cmake/juce-patches/${patch_name}")
  set(original "${JUCE_MODULES_DIR}/${header}")
  if(NOT EXISTS "${original}")
    message(FATAL_ERROR "JUCE patch ${patch_name}: ${original} is missing")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${patch_file}" "${original}")

  # Patched in a scratch folder, then copied only when different, so a configure
  # that changes nothing rebuilds nothing.
  set(scratch "${CMAKE_BINARY_DIR}/juce-patch-work")
  file(REMOVE_RECURSE "${scratch}")
  get_filename_component(header_dir "${header}" DIRECTORY)
  file(COPY "${original}" DESTINATION "${scratch}/${header_dir}")
  execute_process(
    COMMAND "${TW_PATCH_PROGRAM}" --forward --batch --fuzz=0 --no-backup-if-mismatch
            --reject-file=- -p1 -d "${scratch}" -i "${patch_file}"
    RESULT_VARIABLE patch_result
    OUTPUT_VARIABLE patch_output
    ERROR_VARIABLE patch_output)
  if(NOT patch_result EQUAL 0)
    message(FATAL_ERROR "JUCE patch ${patch_name} no longer applies to ${original}: "
                        "the lines it mends have changed; see the patch's reason and redo it.\n${patch_output}")
  endif()
  file(MAKE_DIRECTORY "${TW_PATCHED_JUCE_DIR}/${header_dir}")
  file(COPY_FILE "${scratch}/${header}" "${TW_PATCHED_JUCE_DIR}/${header}" ONLY_IF_DIFFERENT)
  file(REMOVE_RECURSE "${scratch}")
endforeach()

function(tw_use_patched_juce target)
  target_include_directories(${target} BEFORE PRIVATE "${TW_PATCHED_JUCE_DIR}")
endfunction()

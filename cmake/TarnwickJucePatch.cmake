# Debian's JUCE, mended for the plug-in build without vendoring it: each patch in
# cmake/juce-patches is applied at configure time to a build-folder copy of the one
# file it changes; tw_use_patched_juce(target) puts the copied headers ahead of
# Debian's modules for the target, and the VST3 client compiles the copied wrapper. A patch that no longer applies exactly stops the
# configure, so a changed JUCE is noticed instead of shipping the old fault again.
find_program(TW_PATCH_PROGRAM patch REQUIRED)

set(TW_PATCHED_JUCE_DIR "${CMAKE_BINARY_DIR}/juce-patched")

# patch file -> the file it changes, relative to JUCE's modules folder; the patches of one
# file apply in this order, each to the result of the ones before it
set(TW_JUCE_PATCHES
  "juce_VST3Common-no-copy-per-block.patch=juce_audio_processors/format_types/juce_VST3Common.h"
  "juce_VST3Common-extra-host-input-channels.patch=juce_audio_processors/format_types/juce_VST3Common.h"
  "juce_VST3Common-restart-later.patch=juce_audio_processors/format_types/juce_VST3Common.h"
  "juce_VST3_Wrapper-preset-restart-later.patch=juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp")

set(patched_files)
foreach(entry IN LISTS TW_JUCE_PATCHES)
  string(REPLACE "=" ";" parts "${entry}")
  list(GET parts 1 file)
  list(APPEND patched_files "${file}")
endforeach()
list(REMOVE_DUPLICATES patched_files)

foreach(file IN LISTS patched_files)
  set(original "${JUCE_MODULES_DIR}/${file}")
  if(NOT EXISTS "${original}")
    message(FATAL_ERROR "JUCE patches: ${original} is missing")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${original}")

  # Patched in a scratch folder, then copied only when different, so a configure
  # that changes nothing rebuilds nothing.
  set(scratch "${CMAKE_BINARY_DIR}/juce-patch-work")
  file(REMOVE_RECURSE "${scratch}")
  get_filename_component(file_dir "${file}" DIRECTORY)
  file(COPY "${original}" DESTINATION "${scratch}/${file_dir}")
  foreach(entry IN LISTS TW_JUCE_PATCHES)
    string(REPLACE "=" ";" parts "${entry}")
    list(GET parts 0 patch_name)
    list(GET parts 1 patch_target)
    if(NOT patch_target STREQUAL file)
      continue()
    endif()
    set(patch_file "${PROJECT_SOURCE_DIR}/cmake/juce-patches/${patch_name}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${patch_file}")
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
  endforeach()
  file(MAKE_DIRECTORY "${TW_PATCHED_JUCE_DIR}/${file_dir}")
  file(COPY_FILE "${scratch}/${file}" "${TW_PATCHED_JUCE_DIR}/${file}" ONLY_IF_DIFFERENT)
  file(REMOVE_RECURSE "${scratch}")
endforeach()

# The VST3 client's one source only includes the wrapper, by a path relative to itself: a copy
# of it beside the patched wrapper compiles that instead, for every target of the client (the
# standalone program compiles it too, with the VST3 wrapper switched off).
set(vst3_client "juce_audio_plugin_client/juce_audio_plugin_client_VST3.cpp")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${JUCE_MODULES_DIR}/${vst3_client}")
file(COPY_FILE "${JUCE_MODULES_DIR}/${vst3_client}" "${TW_PATCHED_JUCE_DIR}/${vst3_client}" ONLY_IF_DIFFERENT)
get_target_property(vst3_client_sources juce_audio_plugin_client_VST3 INTERFACE_SOURCES)
list(FIND vst3_client_sources "${JUCE_MODULES_DIR}/${vst3_client}" vst3_client_index)
if(vst3_client_index EQUAL -1)
  message(FATAL_ERROR "JUCE patches: the VST3 client target no longer lists ${JUCE_MODULES_DIR}/${vst3_client}")
endif()
list(REMOVE_AT vst3_client_sources ${vst3_client_index})
list(APPEND vst3_client_sources "${TW_PATCHED_JUCE_DIR}/${vst3_client}")
set_target_properties(juce_audio_plugin_client_VST3 PROPERTIES INTERFACE_SOURCES "${vst3_client_sources}")

function(tw_use_patched_juce target)
  target_include_directories(${target} BEFORE PRIVATE "${TW_PATCHED_JUCE_DIR}")
endfunction()

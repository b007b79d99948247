# Debian's JUCE, mended for the plug-in build without vendoring it: each patch in
# cmake/juce-patches is applied at configure time to a build-folder copy of the one
# file it changes; tw_use_patched_juce(target) puts the copied headers ahead of
# Debian's modules for the target, the VST3 client compiles the copied wrapper and tw_juce the
# copied juce_core.cpp. A patch that no longer applies exactly stops the configure, so a changed
# JUCE is noticed instead of shipping the old fault again.
find_program(TW_PATCH_PROGRAM patch REQUIRED)

set(TW_PATCHED_JUCE_DIR "${CMAKE_BINARY_DIR}/juce-patched")

# patch file -> the file it changes, relative to JUCE's modules folder; the patches of one
# file apply in this order, each to the result of the ones before it
set(TW_JUCE_PATCHES
  "juce_VST3Common-no-copy-per-block.patch=juce_audio_processors/format_types/juce_VST3Common.h"
  "juce_VST3Common-extra-host-input-channels.patch=juce_audio_processors/format_types/juce_VST3Common.h"
  "juce_VST3Common-restart-later.patch=juce_audio_processors/format_types/juce_VST3Common.h"
  "juce_VST3Common-play-in-host-outputs.patch=juce_audio_processors/format_types/juce_VST3Common.h"
  "juce_VST3_Wrapper-preset-restart-later.patch=juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp"
  "juce_FlagCache-skip-empty-words.patch=juce_audio_processors/utilities/juce_FlagCache.h"
  "juce_core-spawn-header.patch=juce_core/juce_core.cpp"
  "juce_posix_SharedCode-child-spawn.patch=juce_core/native/juce_posix_SharedCode.h")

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

# The module target `target` compiles the build-folder copy of `source` instead of Debian's.
function(tw_compile_juce_copy target source what)
  get_target_property(sources ${target} INTERFACE_SOURCES)
  list(FIND sources "${JUCE_MODULES_DIR}/${source}" index)
  if(index EQUAL -1)
    message(FATAL_ERROR "JUCE patches: the ${what} target no longer lists ${JUCE_MODULES_DIR}/${source}")
  endif()
  list(REMOVE_AT sources ${index})
  list(APPEND sources "${TW_PATCHED_JUCE_DIR}/${source}")
  set_target_properties(${target} PROPERTIES INTERFACE_SOURCES "${sources}")
endfunction()

# The VST3 client's one source only includes the wrapper, by a path relative to itself: a copy
# of it beside the patched wrapper compiles that instead, for every target of the client (the
# standalone program compiles it too, with the VST3 wrapper switched off).
set(vst3_client "juce_audio_plugin_client/juce_audio_plugin_client_VST3.cpp")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${JUCE_MODULES_DIR}/${vst3_client}")
file(COPY_FILE "${JUCE_MODULES_DIR}/${vst3_client}" "${TW_PATCHED_JUCE_DIR}/${vst3_client}" ONLY_IF_DIFFERENT)
tw_compile_juce_copy(juce_audio_plugin_client_VST3 "${vst3_client}" "VST3 client")

# juce_core.cpp includes its native parts by paths relative to itself: tw_juce compiles the
# patched copy, which finds the patched header beside it and every other part in Debian's folder.
set(core_source "juce_core/juce_core.cpp")
tw_compile_juce_copy(juce_core "${core_source}" "juce_core")
set_source_files_properties("${TW_PATCHED_JUCE_DIR}/${core_source}" PROPERTIES
  COMPILE_OPTIONS "-iquote;${JUCE_MODULES_DIR}/juce_core")

function(tw_use_patched_juce target)
  target_include_directories(${target} BEFORE PRIVATE "${TW_PATCHED_JUCE_DIR}")
endfunction()

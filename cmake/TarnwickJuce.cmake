# JUCE from Debian, compiled once into one static library (tw_juce) that every
# target links. Debian strips JUCE's bundled codecs, so the system ones are linked
# here through pkg-config.
find_package(JUCE 7.0.5 CONFIG REQUIRED)
find_package(PkgConfig REQUIRED)

pkg_check_modules(TW_CODECS REQUIRED IMPORTED_TARGET
  libpng libjpeg flac vorbisenc vorbisfile vorbis ogg zlib)
pkg_check_modules(TW_LINUX_GUI REQUIRED IMPORTED_TARGET
  alsa freetype2 fontconfig libcurl gtk+-3.0 webkit2gtk-4.0)

# TW_JUCE_LIBRARY: the libtw_juce.a of a build of these sources whose JUCE is compiled the same
# way (the Release build's for the sanitizer build, which compiles JUCE without the sanitizers
# and with the same macros): linked instead of compiling JUCE again. The library compiled here
# then only gives its settings (tw_juce_settings, never built).
set(TW_JUCE_LIBRARY "" CACHE FILEPATH "A compiled tw_juce of another build of these sources, linked instead of compiling JUCE")
if(TW_JUCE_LIBRARY)
  if(NOT EXISTS "${TW_JUCE_LIBRARY}")
    message(FATAL_ERROR "TW_JUCE_LIBRARY: ${TW_JUCE_LIBRARY} is not built")
  endif()
  set(tw_juce_compiled tw_juce_settings)
else()
  set(tw_juce_compiled tw_juce)
endif()
add_library(${tw_juce_compiled} STATIC)
target_link_libraries(${tw_juce_compiled}
  PRIVATE
    juce::juce_core
    juce::juce_events
    juce::juce_data_structures
    juce::juce_graphics
    juce::juce_gui_basics
    juce::juce_gui_extra
    juce::juce_audio_basics
    juce::juce_audio_devices
    juce::juce_audio_formats
    juce::juce_audio_processors
    juce::juce_audio_utils
    juce::juce_dsp
    juce::juce_cryptography
  PUBLIC
    PkgConfig::TW_CODECS
    PkgConfig::TW_LINUX_GUI
    Threads::Threads
    ${CMAKE_DL_LIBS}
    rt)
find_package(Threads REQUIRED)

target_compile_definitions(${tw_juce_compiled}
  PUBLIC
    JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
    JUCE_STANDALONE_APPLICATION=0
    JUCE_USE_CURL=1
    JUCE_WEB_BROWSER=1
    JUCE_LOAD_CURL_SYMBOLS_LAZILY=0
    JUCE_USE_FLAC=1
    JUCE_USE_OGGVORBIS=1
    JUCE_USE_MP3AUDIOFORMAT=0
    JUCE_USE_LAME_AUDIO_FORMAT=0
    JUCE_USE_WINDOWS_MEDIA_FORMAT=0
    JUCE_PLUGINHOST_VST3=1
    JUCE_PLUGINHOST_VST=0
    JUCE_PLUGINHOST_LADSPA=0
    JUCE_PLUGINHOST_LV2=0
    JUCE_ALSA=1
    JUCE_JACK=1
    JUCE_MODAL_LOOPS_PERMITTED=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    JUCE_USE_XRANDR=1
    JUCE_USE_XINERAMA=1
    JUCE_USE_XSHM=1
    JUCE_USE_XRENDER=1
    JUCE_USE_XCURSOR=1)

# Consumers see JUCE's headers and settings but do not compile its sources again.
target_include_directories(${tw_juce_compiled} SYSTEM INTERFACE
  $<TARGET_PROPERTY:${tw_juce_compiled},INCLUDE_DIRECTORIES>)
target_compile_definitions(${tw_juce_compiled} INTERFACE
  $<TARGET_PROPERTY:${tw_juce_compiled},COMPILE_DEFINITIONS>)
# JUCE's own sources warn a lot; they are not ours to fix.
target_compile_options(${tw_juce_compiled} PRIVATE -w)
# The JACK client's name (JUCE reads it from a macro when it compiles its JACK device).
get_target_property(TW_JUCE_SOURCES ${tw_juce_compiled} SOURCES)
get_target_property(TW_JUCE_INTERFACE_SOURCES juce::juce_audio_devices INTERFACE_SOURCES)
foreach(src IN LISTS TW_JUCE_SOURCES TW_JUCE_INTERFACE_SOURCES)
  if(src MATCHES "juce_audio_devices\\.cpp$")
    set_source_files_properties("${src}" PROPERTIES
      COMPILE_OPTIONS "-include;${CMAKE_CURRENT_LIST_DIR}/jackclientname.h")
  endif()
endforeach()
# The sanitizers watch our code: JUCE's module sources are compiled without them, or its
# largest source alone would hold up every test program's link (and the vptr check would
# stop in its VST3 host at every plug-in built without RTTI). Memory calls from JUCE still
# go through the interceptors.
if(TW_SANITIZE)
  target_compile_options(${tw_juce_compiled} PRIVATE -fno-sanitize=all)
endif()
if(TW_JUCE_LIBRARY)
  set_target_properties(tw_juce_settings PROPERTIES EXCLUDE_FROM_ALL ON)
  add_library(tw_juce STATIC IMPORTED GLOBAL)
  set_target_properties(tw_juce PROPERTIES IMPORTED_LOCATION "${TW_JUCE_LIBRARY}")
  target_include_directories(tw_juce SYSTEM INTERFACE $<TARGET_PROPERTY:tw_juce_settings,INCLUDE_DIRECTORIES>)
  target_compile_definitions(tw_juce INTERFACE $<TARGET_PROPERTY:tw_juce_settings,COMPILE_DEFINITIONS>)
  # What a program linking the compiled library links beside it, as there.
  get_target_property(tw_juce_links tw_juce_settings INTERFACE_LINK_LIBRARIES)
  set_target_properties(tw_juce PROPERTIES INTERFACE_LINK_LIBRARIES "${tw_juce_links}")
endif()

# Ogg decoding against libvorbisfile used directly, the wave mixer against memcpy of the same
# bytes, a MIDI song through our sequencer against FluidSynth's own player, and a video frame
# through the video control against FFmpeg used directly, in the same run.
novu_benchmark(media
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/media_bench.cpp
  DEPS novu_media novu_controls PkgConfig::VORBISFILE PkgConfig::FLUIDSYNTH
       PkgConfig::FFMPEG_AUDIO PkgConfig::FFMPEG_VIDEO)

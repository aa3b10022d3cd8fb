// Writes the seed corpus of the Flip-resume fuzz target into the folder given as argument: the
// entries the player keeps beside the fuzz world's slot, before, while and after its Flip runs.
#include <cstdio>
#include <filesystem>

#include "engine/flip_resume.h"
#include "engine_flip_resume.h"
#include "platform/file_io.h"

int main(int argc, char** argv) {
  using namespace novu;
  if (argc != 2) {
    std::fprintf(stderr, "usage: engine_flip_resume_seeds CORPUS_FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  for (uint8_t byte = 0; byte < 12; byte += 3) {
    fuzz::FlipWorld world;
    world.Ticks(fuzz::FlipWorldTicksFromByte(byte));
    std::vector<uint8_t> seed = WriteFlipResume(world.World(), world.Save());
    if (seed.empty()) continue;  // no Flip on the stack any more
    seed.insert(seed.begin(), byte);
    platform::WriteFileAtomically(folder / ("after-" + std::to_string(byte + 1) + "-ticks"), seed);
  }
  return 0;
}

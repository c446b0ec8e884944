// map_layer.cpp -- fuzzes the map reader: the input is the first layer file, read by LoadMap.
//
// The reader opens its files by their place under ./data, so the target works in a private
// folder of its own.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/stage/map.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* temp = getenv("TMPDIR");
  std::string folder = std::string(temp && *temp ? temp : "/tmp") + "/varnox-fuzz-map-XXXXXX";
  if (mkdtemp(folder.data()) == nullptr || chdir(folder.c_str()) != 0 || mkdir("data", 0700) != 0)
    abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* layer = fopen("data/mapdata01.txt", "wb");
  if (layer == nullptr) abort();
  fwrite(data, 1, size, layer);
  fclose(layer);
  LoadMap();
  return 0;
}

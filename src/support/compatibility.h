// Compatibility: the switches back to the classic behaviour. Read from the settings file
// by the windows and from flags by quillonet-cli, held in Program, and asked only by the
// few places whose behaviour differs.
#pragma once

namespace quillonet {

struct Compatibility {
  // The fixed capacities of the classic store: 5,000,000 word rows, 50,000 documents,
  // 160-character paths, the 250/255-character cuts and the loader's limits.
  bool classicCapacity = false;
  // Every document read byte for byte, as code page 1252, whatever its content.
  bool rawDocuments = false;
};

}  // namespace quillonet

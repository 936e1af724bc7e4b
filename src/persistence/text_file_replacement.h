// The guarded open of a text file that is written in place of another one: the text goes
// to a new file beside it, which replaces it only when every byte was written, so a save
// that fails never destroys the file it was to replace.
#pragma once

#include <cstdint>
#include <string_view>

#include "persistence/line_file.h"
#include "platform/replace_file.h"
#include "state/program.h"

namespace quillonet {

// Opens `file` for writing the new file of `replacement`, which is to take the place of
// `name`; true when open. On failure `failure` holds the code of the failed create
// (ioErrorText says it) and nothing is shown. A name longer than the program holds is
// refused with code 3 before anything is created. After the file is closed,
// `replacement.commit()` puts it in place.
bool openTextForReplacing(Program& program, LineFile& file, platform::FileReplacement& replacement,
                          std::string_view name, std::int32_t& failure);

}  // namespace quillonet

#include "OrviPlatform/App/PrivateFiles.h"

#include <sys/stat.h>

namespace orvi {

void keepNewFilesPrivate() {
    ::umask(S_IRWXG | S_IRWXO);
}

} // namespace orvi

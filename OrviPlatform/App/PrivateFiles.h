#pragma once

namespace orvi {

// From the call on, every file and folder this process makes is its user's alone: files 0600 and
// folders 0700 whatever mode the code that makes them asks for, the toolkit's and the libraries'
// included. Called first by each program that writes the person's data.
void keepNewFilesPrivate();

} // namespace orvi

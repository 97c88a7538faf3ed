// Writing a model back as LDraw text.
#pragma once

#include <filesystem>
#include <string>

namespace talvo {

class ElementList;

// Appends the model's statements to out, lines ending in '\n': the colour definitions before
// the first element that is not a comment, every element in order, and a closing "0" line.
// False when an element has no file form; what was written before it stays in out.
bool writeModel(const ElementList& model, std::string& out);

// Writes the model to a file with CR LF line ends, replacing the file only when everything
// was written (a failed save leaves the previous file as it was). error names the file.
bool saveModelFile(const ElementList& model, const std::filesystem::path& path, std::string* error = nullptr);

}  // namespace talvo

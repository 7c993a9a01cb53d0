#include "Orvi/NewNote/NewNoteChooserModel.h"

#include "Orvi/Canvas/Model/PaperColourName.h"
#include "Orvi/Tools/ColourBook.h"

#include <algorithm>

namespace orvi {

NewNoteChooserModel::NewNoteChooserModel(ColourBook& book, Actions actions, QObject* parent)
    : ObservableObject(parent), book_(book), actions_(std::move(actions)) {}

std::string NewNoteChooserModel::libraryTitleKey() const {
    return importing_ ? "new_note_opening_photo" : "new_note_choose_photo";
}

std::string NewNoteChooserModel::libraryHelperKey() const {
    return error_.value_or("new_note_choose_photo_helper");
}

std::optional<uint32_t> NewNoteChooserModel::customColour() const {
    if (std::ranges::find(paperColours, paper_) != paperColours.end()) {
        return std::nullopt;
    }
    return paper_;
}

std::string NewNoteChooserModel::swatchIdentifier(uint32_t preset) {
    return "new-note.paper." + std::string(paperColourNameKey(preset));
}

void NewNoteChooserModel::takePhoto() const {
    if (actions_.takePhoto && !importing_) {
        actions_.takePhoto();
    }
}

void NewNoteChooserModel::choosePhoto() const {
    if (actions_.choosePhoto && !importing_) {
        actions_.choosePhoto();
    }
}

void NewNoteChooserModel::confirmColour(uint32_t colour) {
    book_.addRecent(colour);
    choosePaper(colour);
    closeColourPicker();
}

void NewNoteChooserModel::chooseStyle(std::optional<std::string> style) {
    assign(style_, std::move(style));
    closeStyleGrid();
}

} // namespace orvi

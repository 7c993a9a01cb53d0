#pragma once

#include "OrviPlatform/UI/ObservableObject.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace orvi {

class ColourBook;

// The panel every new note begins in: blank paper in a paper colour and style, the camera or the
// photo library. It keeps only the choices of one showing and hands each one to its presenter, which
// also closes it. Main thread.
class NewNoteChooserModel : public ObservableObject {
    Q_OBJECT
  public:
    struct Actions {
        std::function<void(uint32_t paper, std::optional<std::string> style)> start;
        std::function<void()> dismiss;
        std::function<void()> takePhoto;   // empty: no camera row
        std::function<void()> choosePhoto; // empty: no library row
    };

    static constexpr uint32_t darkPaper = 0xFF1B1B1F;
    static constexpr std::array<uint32_t, 6> paperColours{darkPaper,  0xFFFFFFFF, 0xFFFFF4C2,
                                                           0xFFDDF1E4, 0xFFDCE7FA, 0xFFF6DCEB};

    // The book outlives the model.
    NewNoteChooserModel(ColourBook& book, Actions actions, QObject* parent = nullptr);

    // The presenter's photo import.
    void setImporting(bool importing) { assign(importing_, importing); }
    void setError(std::optional<std::string> key) { assign(error_, std::move(key)); }
    bool importing() const { return importing_; }
    bool offersCamera() const { return static_cast<bool>(actions_.takePhoto); }
    bool offersLibrary() const { return static_cast<bool>(actions_.choosePhoto); }
    bool photoRowsEnabled() const { return !importing_; }
    std::string libraryTitleKey() const;
    // The failure's key while there is one, whether or not a photo is opening.
    std::string libraryHelperKey() const;

    uint32_t paper() const { return paper_; }
    const std::optional<std::string>& style() const { return style_; }
    bool picking() const { return picking_; }
    bool pickingStyle() const { return pickingStyle_; }
    // The custom swatch's colour; none while the paper is one of the presets (it shows the rainbow).
    std::optional<uint32_t> customColour() const;
    // "new-note.paper." and the colour's whole name key, so "paper" appears twice.
    static std::string swatchIdentifier(uint32_t preset);

    void choosePaper(uint32_t colour) { assign(paper_, colour); }
    void startBlank() const { actions_.start(paper_, style_); }
    void takePhoto() const;
    void choosePhoto() const;
    void dismiss() const { actions_.dismiss(); }

    // The colour sheet follows the paper live; only a confirmed colour becomes a recent one.
    void openColourPicker() { assign(picking_, true); }
    void previewColour(uint32_t colour) { choosePaper(colour); }
    void confirmColour(uint32_t colour);
    void closeColourPicker() { assign(picking_, false); }

    void openStyleGrid() { assign(pickingStyle_, true); }
    // None is the plain style.
    void chooseStyle(std::optional<std::string> style);
    void closeStyleGrid() { assign(pickingStyle_, false); }

  private:
    ColourBook& book_;
    Actions actions_;
    bool importing_ = false;
    std::optional<std::string> error_;
    uint32_t paper_ = darkPaper;
    std::optional<std::string> style_;
    bool picking_ = false;
    bool pickingStyle_ = false;
};

} // namespace orvi

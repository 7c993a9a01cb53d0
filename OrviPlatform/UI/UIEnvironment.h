#pragma once

#include "OrviPlatform/UI/ContentSizeCategory.h"
#include "OrviPlatform/UI/ObservableObject.h"

#include <QMargins>

namespace orvi {

// The display settings a phone gives its views: safe-area insets (zero on a desktop, settable to
// emulate a phone), the Dynamic Type size, Increase Contrast and Reduce Motion. Views follow
// `shared()` and repaint when it changes.
class UIEnvironment : public ObservableObject {
    Q_OBJECT
  public:
    static UIEnvironment& shared();

    QMargins safeAreaInsets() const { return safeAreaInsets_; }
    ContentSizeCategory contentSizeCategory() const { return contentSizeCategory_; }
    bool increasedContrast() const { return increasedContrast_; }
    bool reduceMotion() const { return reduceMotion_; }

    void setSafeAreaInsets(QMargins insets) { assign(safeAreaInsets_, insets); }
    void setContentSizeCategory(ContentSizeCategory category) { assign(contentSizeCategory_, category); }
    void setIncreasedContrast(bool on) { assign(increasedContrast_, on); }
    void setReduceMotion(bool on) { assign(reduceMotion_, on); }

    // Back to the desktop defaults: no insets, the default text size, both switches off.
    void reset();

  private:
    QMargins safeAreaInsets_;
    ContentSizeCategory contentSizeCategory_ = ContentSizeCategory::large;
    bool increasedContrast_ = false;
    bool reduceMotion_ = false;
};

} // namespace orvi

#include "OrviCore/Live/StyleCodec.h"

namespace orvi::StyleCodec {

LiveWire::Envelope encode(const StyleEdit& edit, LiveWire::Envelope into) {
    into.payload = LiveWire::StyleEdit{edit.editID, edit.authorUserID, edit.authorDeviceID, edit.targetID,
                                       edit.colorARGB};
    return into;
}

LiveWire::Envelope withdraw(const std::string& editId, LiveWire::Envelope into) {
    into.payload = LiveWire::StyleWithdraw{editId};
    return into;
}

std::optional<LiveStyleOperation> decode(const LiveWire::Envelope& envelope) {
    if (const auto* withdraw = envelope.payloadAs<LiveWire::StyleWithdraw>()) {
        return withdraw->editId.empty()
                   ? std::nullopt
                   : std::optional<LiveStyleOperation>(LiveStyleOperation::Withdraw{withdraw->editId});
    }
    if (const auto* edit = envelope.payloadAs<LiveWire::StyleEdit>()) {
        auto made = StyleEdit::make(edit->editId, edit->authorUserId, edit->authorDeviceId, edit->targetId,
                                    edit->colorArgb);
        return made ? std::optional<LiveStyleOperation>(std::move(*made)) : std::nullopt;
    }
    return std::nullopt;
}

} // namespace orvi::StyleCodec

#pragma once

#include "Orvi/Concurrency/Latch.h"
#include "Orvi/Domain/EntityID.h"
#include "Orvi/Widget/WidgetSources.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace orvi::testing {

// Sources held in memory: the lists as set, pictures as files in `pictureFolder`, and an optional
// gate that holds every pass at its first read until opened.
class FakeWidgetSources : public WidgetSources {
  public:
    explicit FakeWidgetSources(std::filesystem::path pictureFolder)
        : pictureFolder_(std::move(pictureFolder)) {
        std::filesystem::create_directories(pictureFolder_);
    }

    QCoro::Task<std::optional<std::string>> partnerUserId() override {
        ++passes;
        if (gate) {
            const std::shared_ptr<Latch> waiting = gate;
            co_await waiting->wait();
        }
        co_return std::optional<std::string>(partner);
    }
    QCoro::Task<std::vector<Conversation>> conversations() override { co_return std::vector(list); }
    QCoro::Task<std::vector<Note>> notes(EntityID<ConversationKind> conversationId) override {
        co_return std::vector(notesOf[conversationId]);
    }
    QCoro::Task<std::set<std::string>> contributors(EntityID<NoteKind> noteId) override {
        co_return std::set(drawers[noteId]);
    }
    QCoro::Task<std::optional<std::filesystem::path>>
    compositePicture(EntityID<NoteKind>, EntityID<RevisionKind> revisionId) override {
        ++pictureReads;
        if (missingPictures.contains(revisionId)) {
            co_return std::nullopt;
        }
        const std::filesystem::path file = pictureFolder_ / ("composite-" + revisionId.rawValue);
        std::ofstream(file) << "picture of " << revisionId;
        co_return std::optional(file);
    }

    std::optional<std::string> partner;
    std::vector<Conversation> list;
    std::map<std::string, std::vector<Note>> notesOf;
    std::map<std::string, std::set<std::string>> drawers;
    std::set<std::string> missingPictures;
    std::shared_ptr<Latch> gate;
    int passes = 0;
    int pictureReads = 0;

  private:
    std::filesystem::path pictureFolder_;
};

} // namespace orvi::testing

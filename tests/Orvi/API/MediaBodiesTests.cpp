#include "Orvi/API/Bodies/MediaBodies.h"
#include "tests/Orvi/API/BodyTesting.h"

#include <vector>

using namespace orvi::api;
using namespace orvi::api::testing;
using Kind = orvi::json::Error::Kind;
using namespace std::literals;

namespace {

std::vector<uint8_t> bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

} // namespace

TEST(MediaBodies, ContentTypeFromTheFirstBytes) {
    struct Case {
        std::string_view bytes;
        std::string_view type;
    };
    const Case cases[] = {
        {"RIFF\x10\0\0\0WEBP"sv, "image/webp"},
        {"RIFF\x10\0\0\0WEB"sv, "image/jpeg"}, // eleven bytes
        {"RIFF\x10\0\0\0WEBX"sv, "image/jpeg"},
        {"\xFF\xD8\xFF", "image/jpeg"},
        {"\xFF\xD8", "image/jpeg"},
        {"\x89PNG\r\n\x1A\n", "image/png"},
        {"\x89PNG\r\n\x1A", "image/jpeg"},
        {"GIF89a", "image/jpeg"},
        {"", "image/jpeg"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CreateUploadRequestDTO::mimeTypeOf(bytes(c.bytes)), c.type) << c.bytes.size();
    }
}

TEST(MediaBodies, RequestsWriteExactBytes) {
    CreateUploadRequestDTO upload{"image/png", 12, 640, 480, "ab01", std::nullopt};
    EXPECT_EQ(encode(upload),
              R"({"height":480,"mimeType":"image/png","sha256":"ab01","size":12,"width":640})");
    upload.isPaper = true;
    EXPECT_EQ(
        encode(upload),
        R"({"height":480,"isPaper":true,"mimeType":"image/png","sha256":"ab01","size":12,"width":640})");
    EXPECT_EQ(encode(RegisterMediaRequestDTO{"t/1"}), R"({"uploadToken":"t/1"})");
}

TEST(MediaBodies, UploadAnswersAndTheirHeaders) {
    const std::string base = R"("mediaId":"m","uploadUrl":"https://s/u?a=1","expiresAt":5,"uploadToken":"t")";
    EXPECT_EQ(read<CreateUploadResponseDTO>("{" + base + "}"),
              (CreateUploadResponseDTO{"m", "https://s/u?a=1", {}, 5, "t"}));
    EXPECT_EQ(read<CreateUploadResponseDTO>("{" + base + R"(,"uploadHeaders":{"x-amz-acl":"private"}})")
                  .uploadHeaders,
              (HeaderFields{{"x-amz-acl", "private"}}));
    expectRefused<CreateUploadResponseDTO>({
        {"{" + base + R"(,"uploadHeaders":null})", Kind::missing, "uploadHeaders"},
        {"{" + base + R"(,"uploadHeaders":{"a":1}})", Kind::wrongType, "uploadHeaders.a"},
        {"{" + base + R"(,"uploadHeaders":[]})", Kind::wrongType, "uploadHeaders"},
        {"{" + base + R"(,"uploadHeaders":{"a":"b\r\nHost: evil"}})", Kind::invalid, "uploadHeaders"},
        {"{" + base + R"(,"uploadHeaders":{"a\nb":"c"}})", Kind::invalid, "uploadHeaders"},
        {"{" + base + R"(,"uploadHeaders":{"a":"b\u0000"}})", Kind::invalid, "uploadHeaders"},
        {R"({"mediaId":"m","expiresAt":5,"uploadToken":"t"})", Kind::missing, "uploadUrl"},
    });
}

TEST(MediaBodies, StoredObjectsAndDownloads) {
    EXPECT_EQ(
        read<MediaObjectDTO>(R"({"mediaId":"m","ownerUserId":"u","mediaType":"IMAGE","mimeType":"image/png",)"
                             R"("size":3,"width":1,"height":2,"sha256":"h","createdAt":4})"),
        (MediaObjectDTO{"m", "u", "IMAGE", "image/png", 3, 1, 2, "h", 4}));
    expectRefused<MediaObjectDTO>({
        {R"({"mediaId":"m","mediaType":"IMAGE","mimeType":"image/png","size":3,"width":1,"height":2,"sha256":"h",)"
         R"("createdAt":4})",
         Kind::missing, "ownerUserId"},
    });
    // Reading does not judge values: size 0 and a GIF type read, and the media repository refuses them.
    EXPECT_EQ(
        read<MediaDownloadDTO>(
            R"({"mediaId":"m","url":"http://x","expiresAt":1,"sha256":"h","mimeType":"image/gif","size":0})"),
        (MediaDownloadDTO{"m", "http://x", 1, "h", "image/gif", 0}));
    expectRefused<MediaDownloadDTO>({
        {R"({"mediaId":"m","url":"u","expiresAt":1,"sha256":"h","mimeType":"image/png","size":1.5})",
         Kind::wrongType, "size"},
    });
}

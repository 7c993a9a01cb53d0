#include "Orvi/History/GifPhotoSaver.h"

namespace orvi {

QCoro::Task<bool> saveGifToPhotos(std::filesystem::path file, PhotoLibrary& library) {
    const PhotoAuthorization status = co_await library.requestAddOnlyAuthorization();
    if (status != PhotoAuthorization::authorized && status != PhotoAuthorization::limited) {
        co_return false;
    }
    co_return co_await library.addFile(std::move(file));
}

} // namespace orvi

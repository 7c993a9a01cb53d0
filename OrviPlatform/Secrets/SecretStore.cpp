#include "OrviPlatform/Secrets/SecretStore.h"

#include <libsecret/secret.h>

#include <memory>
#include <mutex>

namespace orvi {

namespace {

const SecretSchema* schema() {
    static const SecretSchema value = {
        "app.orvi.Secret",
        SECRET_SCHEMA_NONE,
        {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
         {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
         {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
    };
    return &value;
}

struct ErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};
using ErrorHandle = std::unique_ptr<GError, ErrorFree>;

SecretStatus status(const GError* error) {
    if (error == nullptr) {
        return SecretStatus::failed;
    }
    if (error->domain == SECRET_ERROR) {
        switch (error->code) {
        case SECRET_ERROR_IS_LOCKED:
            return SecretStatus::locked;
        case SECRET_ERROR_NO_SUCH_OBJECT:
            return SecretStatus::notFound;
        case SECRET_ERROR_ALREADY_EXISTS:
            return SecretStatus::duplicate;
        default:
            return SecretStatus::failed;
        }
    }
    // No bus address, a refused connection, or nobody owning the service's name on the bus.
    if (error->domain == G_IO_ERROR || error->domain == G_DBUS_ERROR) {
        return SecretStatus::unavailable;
    }
    return SecretStatus::failed;
}

struct Attributes {
    explicit Attributes(const SecretStore& store)
        : table(g_hash_table_new(g_str_hash, g_str_equal), g_hash_table_unref) {
        g_hash_table_insert(table.get(), const_cast<char*>("service"),
                            const_cast<char*>(store.service().c_str()));
        g_hash_table_insert(table.get(), const_cast<char*>("account"),
                            const_cast<char*>(store.account().c_str()));
    }
    std::unique_ptr<GHashTable, void (*)(GHashTable*)> table;
};

using ServiceHandle = std::unique_ptr<SecretService, void (*)(gpointer)>;

std::expected<ServiceHandle, SecretStatus> connect() {
    GError* raw = nullptr;
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &raw);
    ErrorHandle error(raw);
    if (service == nullptr) {
        return std::unexpected(error ? status(error.get()) : SecretStatus::unavailable);
    }
    return ServiceHandle(service, g_object_unref);
}

// The first item of the store's service and account, locked or not; none when there is no item.
std::expected<std::unique_ptr<SecretItem, void (*)(gpointer)>, SecretStatus> find(SecretService* service,
                                                                                  const SecretStore& store) {
    Attributes attributes(store);
    GError* raw = nullptr;
    GList* items = secret_service_search_sync(service, schema(), attributes.table.get(), SECRET_SEARCH_ALL,
                                              nullptr, &raw);
    ErrorHandle error(raw);
    if (error) {
        return std::unexpected(status(error.get()));
    }
    std::unique_ptr<SecretItem, void (*)(gpointer)> first(nullptr, g_object_unref);
    if (items != nullptr) {
        first.reset(static_cast<SecretItem*>(g_object_ref(items->data)));
    }
    g_list_free_full(items, g_object_unref);
    return first;
}

std::expected<void, SecretStatus> store(SecretService* service, const SecretStore& store,
                                        const SecretStore::Bytes& bytes) {
    Attributes attributes(store);
    std::unique_ptr<SecretValue, void (*)(gpointer)> value(
        secret_value_new(reinterpret_cast<const char*>(bytes.data()), static_cast<gssize>(bytes.size()),
                         "application/octet-stream"),
        secret_value_unref);
    const std::string label = store.service() + " " + store.account();
    GError* raw = nullptr;
    const bool stored =
        secret_service_store_sync(service, schema(), attributes.table.get(), SECRET_COLLECTION_DEFAULT,
                                  label.c_str(), value.get(), nullptr, &raw);
    ErrorHandle error(raw);
    if (!stored) {
        return std::unexpected(status(error.get()));
    }
    return {};
}

} // namespace

std::expected<std::optional<SecretStore::Bytes>, SecretStatus> SecretStore::read() const {
    auto service = connect();
    if (!service) {
        return std::unexpected(service.error());
    }
    auto item = find(service->get(), *this);
    if (!item) {
        return std::unexpected(item.error());
    }
    if (!*item) {
        return std::optional<Bytes>();
    }
    // A locked item has no secret to give; unlocking would need a prompt, which this app never shows.
    GError* raw = nullptr;
    secret_item_load_secret_sync(item->get(), nullptr, &raw);
    ErrorHandle error(raw);
    if (error) {
        return std::unexpected(status(error.get()));
    }
    SecretValue* value = secret_item_get_secret(item->get());
    if (value == nullptr) {
        return std::unexpected(secret_item_get_locked(item->get()) ? SecretStatus::locked
                                                                   : SecretStatus::failed);
    }
    gsize length = 0;
    const auto* data = reinterpret_cast<const uint8_t*>(secret_value_get(value, &length));
    Bytes bytes(data, data + length);
    secret_value_unref(value);
    return std::optional<Bytes>(std::move(bytes));
}

std::expected<void, SecretStatus> SecretStore::add(const Bytes& bytes) const {
    auto service = connect();
    if (!service) {
        return std::unexpected(service.error());
    }
    // The look and the store are one step for this process's adds.
    static std::mutex adding;
    std::lock_guard guard(adding);
    auto existing = find(service->get(), *this);
    if (!existing) {
        return std::unexpected(existing.error());
    }
    if (*existing) {
        return std::unexpected(SecretStatus::duplicate);
    }
    return store(service->get(), *this, bytes);
}

std::expected<void, SecretStatus> SecretStore::put(const Bytes& bytes) const {
    auto service = connect();
    if (!service) {
        return std::unexpected(service.error());
    }
    return store(service->get(), *this, bytes);
}

std::expected<void, SecretStatus> SecretStore::remove() const {
    auto service = connect();
    if (!service) {
        return std::unexpected(service.error());
    }
    Attributes attributes(*this);
    GError* raw = nullptr;
    secret_service_clear_sync(service->get(), schema(), attributes.table.get(), nullptr, &raw);
    ErrorHandle error(raw);
    if (error) {
        return std::unexpected(status(error.get()));
    }
    return {};
}

} // namespace orvi

// Remote configuration and analytics start-up (see FirebaseInit.h).
#include "services/FirebaseInit.h"

#include <exception>
#include <system_error>

#include "engine/core/Compat.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/PersistentSingleton.h"
#include "services/AnalyticsUpload.h"
#include "services/JsonLinesAnalytics.h"
#include "services/RemoteValueRanges.h"

namespace kestrune {

using Singleton = engine::PersistentSingleton<FirebaseInit>;

// The string is built from the range between buffer and end, so it needs no terminating zero. A
// failed conversion gives "0", so the result is never empty for that reason.
std::string AnalyticsNumber(double value) {
    char buffer[32];
    auto [end, ec] = engine::ToChars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

const char* DependencyStatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available: return "Available";
        case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdaterequired: return "UnavailableUpdaterequired";
        case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
        case DependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    // Reached only by a value outside the enumerators. The switch has no default label, so a
    // compiler that checks switches can point out an enumerator without a case.
    return "UnavailableOther";
}

const FirebaseInit::DefaultTable& FirebaseInit::defaultValues() {
    // Built on the first call and kept for the whole process, so pointers into it stay valid. The
    // explicit std::int64_t and std::string pick the variant's alternative, and the readers below
    // choose their path by that alternative.
    static const DefaultTable table{
        {FireBaseRemoteConfigKey::kInterstitialAdStartAt, std::int64_t{5}},
        {FireBaseRemoteConfigKey::kInterstitialDelay, std::int64_t{60}},
        {FireBaseRemoteConfigKey::kCrossPromotion, std::string("{}")},
        {FireBaseRemoteConfigKey::kUsedTileTypeCountMultiplier, std::int64_t{1}},
        {FireBaseRemoteConfigKey::kUsedTileTypeCountAddition, std::int64_t{0}},
        {FireBaseRemoteConfigKey::kDelayBetweenAds, std::int64_t{120}},
        {FireBaseRemoteConfigKey::kMinGamePlayToShowAds, std::int64_t{4}},
    };
    return table;
}

namespace {

// The result points into the static table, so nobody owns or frees it; null means the key has no
// default.
const FirebaseInit::DefaultValue* FindDefault(const std::string& key) {
    for (const auto& [name, value] : FirebaseInit::defaultValues())
        if (name == key) return &value;
    return nullptr;
}

// Integer defaults come back as decimal text: "interstitial_delay" gives "60". An unknown key
// gives an empty string, without a warning.
std::string DefaultText(const std::string& key) {
    const FirebaseInit::DefaultValue* v = FindDefault(key);
    if (!v) return {};
    if (const auto* i = std::get_if<std::int64_t>(v)) return std::to_string(*i);
    return std::get<std::string>(*v);
}

// Both an unknown key and a text key end in the warning and 0: "cross_promption" holds the text
// "{}", so asking for it as an integer gives 0.
std::int64_t DefaultInt(const std::string& key) {
    const FirebaseInit::DefaultValue* v = FindDefault(key);
    if (const auto* i = v ? std::get_if<std::int64_t>(v) : nullptr) return *i;
    engine::Log::Warning("Remote Config: \"{}\" is not an integer key; using 0", key);
    return 0;
}

// Returns its own reference, so the service outlives the read that uses it. Null when there is no
// singleton or it has no remote service; callers then fall back to the defaults.
std::shared_ptr<RemoteConfigService> ActiveRemote() {
    const FirebaseInit* f = Singleton::Peek();
    return f ? f->remoteConfig : nullptr;
}

}  // namespace

FirebaseInit* FirebaseInit::Instance() { return Singleton::Instance(); }

// Works modulo 2^32 through unsigned types, so nothing is clamped: 4294967297 (2^32 + 1) becomes
// 1, and 2147483648 becomes -2147483648.
std::int32_t FirebaseInit::CutTo32Bits(std::int64_t value) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value) & 0xffffffffu));
}

// The flags are static and outlive the component. Left set, they would make Start() of the next
// engine in this process return before it fetches. Call this when no worker is running, since
// StartUp could set them again.
void FirebaseInit::ResetRunState() {
    isFirebaseInitialized = false;
    isRemoteConfigFetched = false;
    dependencyStatus = DependencyStatus::UnavailableOther;
}

std::int32_t FirebaseInit::GetIntValueRemoteConfig(const std::string& key) {
    const FirebaseInit* f = Singleton::Peek();
    if (f && f->editorPlatform) {
        const std::int64_t d = DefaultInt(key);
        engine::Log::Info("Remote Config: {}", d);
        return CutTo32Bits(d);
    }
    // StartUp sets this flag only after Activate(), so a fetched value is not looked up before it
    // is active. Each way the lookup can fail drops through to the default at the end.
    if (isRemoteConfigFetched) {
        if (auto remote = ActiveRemote())
            if (auto text = remote->GetValue(key)) {
                // HttpRemoteConfig checks its values as they arrive; another service may not.
                const std::string problem = RemoteValueRanges::Problem(key, *text);
                // Parsed only when the range check found no problem. An empty v therefore has two
                // causes, which the warning below tells apart by looking at `problem` again.
                const std::optional<std::int32_t> v =
                    problem.empty() ? RemoteValueRanges::ReadInt(*text) : std::nullopt;
                if (v) return *v;
                engine::Log::Warning("Remote Config: \"{}\" {}; using its default", key,
                                     problem.empty() ? "holds no integer" : problem);
            }
    }
    return CutTo32Bits(DefaultInt(key));
}

// Takes the same path as the integer read, but hands out the fetched text unchanged, without
// requiring a number. A key with neither an accepted fetched value nor a default gives "".
std::string FirebaseInit::GetValueRemoteConfig(const std::string& key) {
    const FirebaseInit* f = Singleton::Peek();
    if (f && f->editorPlatform) {
        std::string d = DefaultText(key);
        engine::Log::Info("Remote Config: {}", d);
        return d;
    }
    if (isRemoteConfigFetched)
        if (auto remote = ActiveRemote())
            if (auto text = remote->GetValue(key)) {
                const std::string problem = RemoteValueRanges::Problem(key, *text);
                if (problem.empty()) return *text;
                engine::Log::Warning("Remote Config: \"{}\" {}; using its default", key, problem);
            }
    return DefaultText(key);
}

void FirebaseInit::LogMobileAnalyticsEvent(const std::string& eventName, const AnalyticsParameters* parameters) {
    if (FirebaseInit* f = Singleton::Peek())
        if (f->mobileAnalytics) f->mobileAnalytics->LogEvent(eventName, parameters);
}

void FirebaseInit::LogEngineAnalyticsEvent(const std::string& eventName, const AnalyticsParameters* parameters) {
    if (FirebaseInit* f = Singleton::Peek())
        if (f->engineAnalytics) f->engineAnalytics->LogEvent(eventName, parameters);
}

void FirebaseInit::Awake() {
    // A second instance fails to claim the singleton and leaves the installed service alone;
    // Start() and OnDestroy() check again for the same reason.
    if (!Singleton::Claim(this)) return;
    // The engine gets a pointer to a member of this component, so OnDestroy() has to take it back
    // before the component goes.
    engine().SetService<RemoteConfig>(&tuning_);
}

void FirebaseInit::Start() {
    if (Singleton::Peek() != this) return;
    // Comes before the flag check: the upload belongs to this object and starts even if an earlier
    // engine in the process has already set the flags.
    if (analyticsUpload) analyticsUpload->Start();
    if (isFirebaseInitialized) return;
    // The worker gets its own references: it never touches this component, which may go away
    // (the engine ending) while a fetch still runs.
    try {
        worker_ = std::thread(&FirebaseInit::StartUp, remoteConfig, checkDependencies, cacheExpiration, editorPlatform);
    } catch (const std::system_error&) {
        // No threads on this platform (the browser build): the start-up runs here, at once.
        StartUp(remoteConfig, checkDependencies, cacheExpiration, editorPlatform);
    }
}

// Static, with everything passed by value, so it can run on the worker or directly in Start(). If
// the check throws or reports anything but Available, both flags stay false and reads give the
// defaults.
void FirebaseInit::StartUp(std::shared_ptr<RemoteConfigService> remote, std::function<DependencyStatus()> check,
                           std::chrono::seconds cacheExpiration, bool editorPlatform) {
    DependencyStatus status = DependencyStatus::Available;
    try {
        if (check) status = check();
    } catch (const std::exception& e) {
        engine::Log::Error("Check firebase dependencies:{}", e.what());
        return;
    }
    // Stored before isFirebaseInitialized, so whoever sees that flag set by this run also finds
    // the status already written.
    dependencyStatus = status;
    if (status != DependencyStatus::Available) {
        engine::Log::Error("Could not resolve all Firebase dependencies: {}", DependencyStatusName(status));
        return;
    }
    // Collection on, the defaults registered (they are the lookup's fallback), fetch time-out 0
    // and minimum interval 0: the service's own settings, nothing to do on the desktop.
    if (editorPlatform || !remote) {
        isFirebaseInitialized = true;
        // With no remote service, reads pass the flag check, find no service and reach the
        // defaults; on the editor platform they return before looking at the flag.
        isRemoteConfigFetched = true;  // the values are the defaults
        return;
    }
    // The fetch starts before the flag is set, as on the device, but its answer comes later.
    isFirebaseInitialized = true;
    // Returns the outcome, so this thread waits here while isFirebaseInitialized is already true.
    // Reads made meanwhile still give defaults.
    const RemoteConfigService::FetchStatus fetched = remote->Fetch(cacheExpiration);
    if (fetched != RemoteConfigService::FetchStatus::Success) return;  // defaults for this run
    (void)remote->Activate();
    isRemoteConfigFetched = true;
}

void FirebaseInit::JoinWorker() {
    // Not joinable when no thread was started or it was joined before, so OnDestroy(),
    // FinishBeforeExit() and the destructor may each call this.
    if (!worker_.joinable()) return;
    // Must precede the join, which waits for StartUp to return and so for a fetch still in
    // progress.
    if (remoteConfig) remoteConfig->Cancel();
    worker_.join();
}

void FirebaseInit::FlushMobileAnalytics() const {
    if (auto* files = dynamic_cast<JsonLinesAnalytics*>(mobileAnalytics.get())) files->Flush();
}

void FirebaseInit::SetPlayDataSharing(bool on) {
    FirebaseInit* self = Singleton::Peek();
    // Without a singleton or an upload the call has no effect, and the choice is not remembered
    // here.
    if (!self || !self->analyticsUpload) return;
    self->FlushMobileAnalytics();
    self->analyticsUpload->SetSharing(on);
}

// The order matters: the worker ends first, then queued events are written to the files, and only
// then does the upload finish, so its last round can include them.
void FirebaseInit::FinishServices() {
    JoinWorker();
    for (const auto& service : {mobileAnalytics, engineAnalytics})
        if (auto* files = dynamic_cast<JsonLinesAnalytics*>(service.get())) files->Flush();
    if (analyticsUpload) analyticsUpload->Finish();
}

void FirebaseInit::OnDestroy() {
    if (Singleton::Peek() == this) FinishServices();
    else JoinWorker();
    if (Singleton::Peek() == this) {
        // Removes the service only if it is still this object's own; one installed later by other
        // code stays.
        if (engine().GetService<RemoteConfig>() == &tuning_) engine().SetService<RemoteConfig>(nullptr);
        Singleton::Forget();
    }
}

// Covers a component destroyed without OnDestroy(): destroying a std::thread that is still
// joinable ends the program.
FirebaseInit::~FirebaseInit() { JoinWorker(); }

// Leaves the singleton and the gameplay service in place, unlike OnDestroy().
void FirebaseInit::FinishBeforeExit() {
    if (FirebaseInit* self = Singleton::Peek()) self->FinishServices();
}

}  // namespace kestrune

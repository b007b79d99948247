#pragma once
// The program's side of the clone-sharing service: whether it answers, the genre list, the
// signed-in artist, and the upload of a clone file with its description. Every call blocks
// until it is answered or fails within its time limits; nothing is kept between calls, so a
// caller may run them on a worker thread. The access token is never logged or stored.
#include <juce_core/juce_core.h>

struct ArtistProfile
{
    juce::String displayName, id;
    bool found = false;   // only when the service returned both
};

struct CloneUploadRequest
{
    juce::String displayName, creatorName, creatorId, genre, description, year, ampType, cloneType, stompType;
    juce::String uploadKey;   // set from the service's answer to the first step
};

struct CloneUploadResult
{
    CloneUploadRequest request;
    juce::String clonePath;
    // -1 no such file (nothing sent); 1 no upload target; 2 the transfer failed; 3 transferred
    // but the clone record was refused; 4 uploaded and registered
    int uploadState = -1;
    int getUploadState() const { return uploadState; }
};

class cloneSharingClient
{
public:
    // An address the client refuses (not https://, or http:// to a host other than this
    // machine) makes every call fail without a request.
    explicit cloneSharingClient(juce::String baseAddress = configuredBaseAddress());

    bool checkCloneService() const;
    juce::StringArray fetchCloneGenres(const juce::String& accessToken) const;
    ArtistProfile fetchArtistProfile(const juce::String& accessToken) const;
    CloneUploadResult uploadClone(const CloneUploadRequest& request, const juce::String& clonePath,
                                  const juce::String& accessToken) const;

    // The shapes of the service's answers (parsed JSON): genre names, the artist.
    static juce::StringArray genresOfAnswer(const juce::var& answer);
    static ArtistProfile artistOfAnswer(const juce::var& answer);
    // https://, or http:// to 127.0.0.1, ::1 or localhost (tests).
    static bool isAllowedAddress(const juce::String& address);
    // The maker's web API base the update check uses too (readMakerApiBase), else the service's own address.
    static juce::String configuredBaseAddress();
    static constexpr const char* defaultBaseAddress = "https://cloud.moldaven.com";

    bool isUsable() const { return usable; }
    int connectionTimeoutMs = 5000;
    int transferTimeoutSeconds = 600;   // the whole file transfer

private:
    juce::String base;
    bool usable = false;
};

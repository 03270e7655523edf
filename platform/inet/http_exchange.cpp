/*
 * Runs one HTTP/1.1 request and its response through a libcurl easy handle in a private multi
 * handle, with no thread of its own: each public call of Exchange pumps curl on the caller's
 * thread until its own condition holds. Start configures the handle and hands over the first piece
 * of body, Write feeds more pieces, ReceiveResponse waits for the final header block and Read
 * drains the body. Curl's callbacks fill the shared State: header lines build the current block,
 * body bytes queue behind a cap that pauses curl, and the send side pauses until more body
 * arrives. The free functions build addresses, pick proxies and split header text.
 */
#include "platform/inet/http_exchange.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <mutex>  // also brings the steady clock; <chrono> itself cannot be compiled as GBK

#include "platform/inet/curl_library.h"

namespace platform::http {
namespace {

using Clock = std::chrono::steady_clock;

// Body bytes held for a reader that falls behind; beyond it the transfer
// waits until the reader has taken some.
constexpr std::size_t kReceiveLimit = 1 << 20;
// Passed as CURLOPT_BUFFERSIZE, so it bounds each chunk OnBody receives; the receive buffer can
// exceed kReceiveLimit by up to one such chunk before curl is paused.
constexpr long kReceiveBufferSize = 256 * 1024;
constexpr long kMaxRedirects = 10;
// Longest single wait in Drive, so the idle limit is checked at least once a second even when
// nothing happens on the socket.
constexpr int kIdlePollMs = 1000;

// Function-local statics are built on first use, so the certificate store exists before any caller
// touches it, whatever the order of static initialisation.
std::mutex& TrustMutex() {
    static std::mutex mutex;
    return mutex;
}

std::string& TrustedPem() {
    static std::string pem;
    return pem;
}

// Only ASCII letters change; bytes outside A-Z, including non-ASCII ones, compare as they are.
char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) {
            return false;
        }
    }
    return true;
}

// Strips only spaces and tabs, the blanks allowed around a header name or value; CR and LF stay.
std::string_view TrimSpaces(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

bool HasHeader(const std::vector<std::string>& lines, std::string_view name) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return HeaderNameIs(line, name); });
}

// curl reads a line "Name:" with nothing behind the colon as "do not send
// Name"; the form "Name;" sends the empty header.
std::string CurlHeaderLine(const std::string& line) {
    // Example: "X-Empty:   " becomes "X-Empty;", so the header goes out empty; "X-A: 1" and a line
    // with no colon pass unchanged.
    const auto colon = line.find(':');
    if (colon != std::string::npos &&
        TrimSpaces(std::string_view(line).substr(colon + 1)).empty()) {
        return line.substr(0, colon) + ";";
    }
    return line;
}

// Reads the digits after the first space: "HTTP/1.1 200 OK" gives 200. A line with no space, or a
// number above 999 such as "1000", gives 0, which callers treat as no status.
int StatusOfLine(std::string_view line) {
    // "HTTP/1.1 200 OK"
    const auto space = line.find(' ');
    if (space == std::string_view::npos) {
        return 0;
    }
    int status = 0;
    for (std::size_t i = space + 1; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
        status = status * 10 + (line[i] - '0');
        if (status > 999) {
            return 0;
        }
    }
    return status;
}

// Splits on LF only; a trailing CR stays on the line but does not matter, because HeaderNameIs
// looks just at the text before the colon.
bool BlockHasLocation(std::string_view block) {
    std::size_t start = 0;
    while (start < block.size()) {
        auto end = block.find('\n', start);
        if (end == std::string_view::npos) {
            end = block.size();
        }
        if (HeaderNameIs(block.substr(start, end - start), "Location")) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

// Only the statuses curl follows with a Location header; 300 and 304 end the exchange as final
// answers.
bool IsRedirectStatus(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

}  // namespace

// Lives behind a unique_ptr, so its address stays fixed while curl holds it as user data for every
// callback.
struct Exchange::State {
    ExchangeRequest request;
    const CurlFunctions* curl = nullptr;  // null when libcurl is not to be had
    CURL* easy = nullptr;
    CURLM* multi = nullptr;
    curl_slist* headers = nullptr;
    std::string trustedPem;

    // Body still to be handed to curl.
    std::string sendBuffer;
    // Bytes before sendOffset were already copied to curl; keeping an offset avoids erasing the
    // front of the buffer on each callback.
    std::size_t sendOffset = 0;
    // Counts every body byte handed to curl, across all pieces, and is compared with
    // request.bodyLength to tell the end of the body from a pause.
    std::int64_t bodySent = 0;
    bool sendPaused = false;

    // Body received and not yet read.
    std::string receiveBuffer;
    // Bytes before receiveOffset were already read; Read compacts the buffer only when the whole
    // buffer is read or the offset reaches kReceiveLimit.
    std::size_t receiveOffset = 0;
    bool receivePaused = false;

    bool attached = false;
    // Set by OnConnected; until then Drive applies no idle limit and leaves connect timing to
    // curl.
    bool connected = false;
    bool finished = false;
    CURLcode result = CURLE_OK;

    // Holds the latest response block only: each new status line replaces it, so after a 100
    // Continue or a followed redirect it carries the later block.
    std::string headerBlock;
    bool blockComplete = false;
    // status is meaningful only once finalHeaders is set; blockStatus follows whichever block curl
    // is receiving now.
    bool finalHeaders = false;
    int blockStatus = 0;
    int status = 0;

    Clock::time_point lastActivity = Clock::now();

    // Order matters: the easy handle leaves the multi handle before either is cleaned up, and
    // removal is skipped when Abort already removed it.
    ~State() {
        if (curl == nullptr) {
            return;
        }
        if (multi != nullptr && easy != nullptr && attached) {
            curl->multiRemoveHandle(multi, easy);
        }
        if (easy != nullptr) {
            curl->easyCleanup(easy);
        }
        if (multi != nullptr) {
            curl->multiCleanup(multi);
        }
        curl->slistFreeAll(headers);
    }

    void Touch() { lastActivity = Clock::now(); }

    std::size_t SendPending() const { return sendBuffer.size() - sendOffset; }
    std::size_t ReceivePending() const { return receiveBuffer.size() - receiveOffset; }

    // Example: a 100 Continue block is interim and a 101 switch is final; a 302 with Location is
    // interim while redirects are followed, because curl will request the new address.
    bool IsFinalBlock() const {
        if (blockStatus >= 100 && blockStatus < 200 && blockStatus != 101) {
            return false;
        }
        if (request.redirects != RedirectPolicy::Never && IsRedirectStatus(blockStatus) &&
            BlockHasLocation(headerBlock)) {
            return false;  // curl follows it
        }
        return true;
    }

    // --- curl callbacks (never throw across them) ---

    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
        // Curl hands one header line per call, terminator included; a return other than length
        // makes curl stop the transfer with an error.
        auto& self = *static_cast<State*>(user);
        const std::size_t length = size * count;
        try {
            std::string_view line(data, length);
            self.Touch();
            // A status line opens a new block; lines after the blank line that closes a block are
            // ignored until the next status line.
            if (line.starts_with("HTTP/")) {
                self.headerBlock.assign(line);
                self.blockComplete = false;
                self.blockStatus = StatusOfLine(line);
            } else if (!self.blockComplete) {
                self.headerBlock.append(line);
                if (line == "\r\n" || line == "\n") {
                    self.blockComplete = true;
                    if (self.IsFinalBlock()) {
                        self.finalHeaders = true;
                        self.status = self.blockStatus;
                    }
                }
            }
            return length;
        } catch (...) {
            return 0;
        }
    }

    static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
        auto& self = *static_cast<State*>(user);
        const std::size_t length = size * count;
        // Returning CURL_WRITEFUNC_PAUSE makes curl keep this chunk and deliver it again after the
        // unpause, so nothing is appended here and nothing is lost.
        if (self.ReceivePending() >= kReceiveLimit) {
            self.receivePaused = true;
            return CURL_WRITEFUNC_PAUSE;
        }
        try {
            self.receiveBuffer.append(data, length);
            self.Touch();
            return length;
        } catch (...) {
            return 0;
        }
    }

    // Returning 0 tells curl the body is complete, so that happens only once bodySent reaches
    // request.bodyLength; an empty buffer before that pauses the upload until Write adds more.
    // Example: bodyLength 0 ends at once.
    static std::size_t OnSend(char* buffer, std::size_t size, std::size_t count, void* user) {
        auto& self = *static_cast<State*>(user);
        const std::size_t room = size * count;
        const std::size_t pending = self.SendPending();
        if (pending == 0) {
            if (self.bodySent >= self.request.bodyLength) {
                return 0;
            }
            self.sendPaused = true;
            return CURL_READFUNC_PAUSE;
        }
        const std::size_t n = std::min(room, pending);
        std::memcpy(buffer, self.sendBuffer.data() + self.sendOffset, n);
        self.sendOffset += n;
        self.bodySent += static_cast<std::int64_t>(n);
        // Once everything is copied the buffer is emptied and the offset reset, so appends from
        // Write start at the front.
        if (self.sendOffset == self.sendBuffer.size()) {
            self.sendBuffer.clear();
            self.sendOffset = 0;
        }
        self.Touch();
        return n;
    }

    // Curl calls this after the connection is made and before the request goes out, which marks
    // the moment the idle limit starts to apply.
    static int OnConnected(void* user, char*, char*, int, int) {
        auto& self = *static_cast<State*>(user);
        self.connected = true;
        self.Touch();
        return CURL_PREREQFUNC_OK;
    }

    // --- setup ---

    template <typename Value>
    CURLcode Set(CURLoption option, Value value) {
        // curl_easy_setopt is variadic, so Value must already be the type the option expects; this
        // is why numbers are passed as long and the callbacks as plain function pointers.
        return curl->easySetopt(easy, option, value);
    }

    // Only a rejected URL or header list makes this return false; the other options are set
    // without consulting their results.
    bool Configure() {
        easy = curl->easyInit();
        multi = curl->multiInit();
        if (easy == nullptr || multi == nullptr) {
            return false;
        }
        const std::string url = EscapeUrl(request.url);
        bool ok = Set(CURLOPT_URL, url.c_str()) == CURLE_OK;
        Set(CURLOPT_PROTOCOLS_STR, "http,https");
        Set(CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
        Set(CURLOPT_NOSIGNAL, 1L);
        Set(CURLOPT_BUFFERSIZE, kReceiveBufferSize);
        Set(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);

        Set(CURLOPT_HEADERFUNCTION, &State::OnHeader);
        Set(CURLOPT_HEADERDATA, this);
        Set(CURLOPT_WRITEFUNCTION, &State::OnBody);
        Set(CURLOPT_WRITEDATA, this);
        Set(CURLOPT_READFUNCTION, &State::OnSend);
        Set(CURLOPT_READDATA, this);
        Set(CURLOPT_PREREQFUNCTION, &State::OnConnected);
        Set(CURLOPT_PREREQDATA, this);

        ConfigureMethod();
        ConfigureRedirects();
        ConfigureProxyAndCredentials();
        ConfigureTimeouts();
        ConfigureTrust();
        ok = ConfigureHeaders() && ok;
        return ok;
    }

    bool HasBody() const { return request.bodyLength > 0 || request.method == "POST"; }

    // Example: PUT with bodyLength 10 sets POST, a body size of 10 and the verb PUT; DELETE with
    // no body only sets the verb; POST with bodyLength 0 still sends an empty POST body.
    void ConfigureMethod() {
        const std::string& method = request.method;
        if (method == "HEAD") {
            Set(CURLOPT_NOBODY, 1L);
        } else if (HasBody()) {
            Set(CURLOPT_POST, 1L);
            Set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.bodyLength));
            if (method != "POST") {
                Set(CURLOPT_CUSTOMREQUEST, method.c_str());
            }
        } else if (method == "GET") {
            Set(CURLOPT_HTTPGET, 1L);
        } else {
            Set(CURLOPT_CUSTOMREQUEST, method.c_str());
        }
    }

    void ConfigureRedirects() {
        if (request.redirects == RedirectPolicy::Never) {
            Set(CURLOPT_FOLLOWLOCATION, 0L);
            return;
        }
        Set(CURLOPT_FOLLOWLOCATION, 1L);
        Set(CURLOPT_MAXREDIRS, kMaxRedirects);
        // substr clamps, so a URL shorter than six characters just compares unequal. With an https
        // address under NotFromHttpsToHttp, curl may only follow redirects to https.
        const bool secure =
            EqualsIgnoringCase(std::string_view(request.url).substr(0, 6), "https:");
        const bool httpsOnly = secure && request.redirects == RedirectPolicy::NotFromHttpsToHttp;
        Set(CURLOPT_REDIR_PROTOCOLS_STR, httpsOnly ? "https" : "http,https");
    }

    void ConfigureProxyAndCredentials() {
        // An explicit empty proxy also keeps curl away from proxy settings
        // of the environment.
        const std::string proxy = request.proxy.empty() ? "" : "http://" + request.proxy;
        Set(CURLOPT_PROXY, proxy.c_str());
        Set(CURLOPT_NOPROXY, "");
        if (!request.proxy.empty() && !request.proxyUser.empty()) {
            Set(CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_BASIC));
            Set(CURLOPT_PROXYUSERNAME, request.proxyUser.c_str());
            Set(CURLOPT_PROXYPASSWORD, request.proxyPassword.c_str());
        }
        if (!request.user.empty()) {
            Set(CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
            Set(CURLOPT_USERNAME, request.user.c_str());
            Set(CURLOPT_PASSWORD, request.password.c_str());
        }
    }

    void ConfigureTimeouts() {
        const Timeouts& t = request.timeouts;
        // Example: connect 5000 and resolve 2000 give 7000 ms; a negative resolve adds nothing;
        // connect 0 or less leaves 0, curl's default.
        long connectMs = 0;  // curl's own default
        if (t.connect > 0) {
            connectMs = t.connect + std::max(t.resolve, 0);
        }
        Set(CURLOPT_CONNECTTIMEOUT_MS, connectMs);
    }

    void ConfigureTrust() {
        {
            std::lock_guard lock(TrustMutex());
            // A copy is taken under the lock and kept in State, so the CURL_BLOB_NOCOPY blob
            // points at memory that lives as long as the handle, whatever later calls to
            // SetTrustedCertificates do.
            trustedPem = TrustedPem();
        }
        if (!trustedPem.empty()) {
            curl_blob blob{trustedPem.data(), trustedPem.size(), CURL_BLOB_NOCOPY};
            Set(CURLOPT_CAINFO_BLOB, &blob);
        }
    }

    // Lines of the form "Name:" make curl drop a header it would add itself; Expect is dropped so
    // a body does not wait for 100 Continue, and Content-Type so curl's form type is not sent.
    bool ConfigureHeaders() {
        const std::vector<std::string>& lines = request.headerLines;
        std::vector<std::string> list;
        for (const std::string& line : lines) {
            list.push_back(CurlHeaderLine(line));
        }
        // curl's own additions, switched off unless the caller listed them.
        if (!HasHeader(lines, "Accept")) {
            list.emplace_back("Accept:");
        }
        if (!HasHeader(lines, "Expect")) {
            list.emplace_back("Expect:");
        }
        if (HasBody() && !HasHeader(lines, "Content-Type")) {
            list.emplace_back("Content-Type:");
        }
        if (!request.proxy.empty() && !HasHeader(lines, "Proxy-Connection")) {
            list.emplace_back("Proxy-Connection:");
        }
        for (const std::string& line : list) {
            curl_slist* grown = curl->slistAppend(headers, line.c_str());
            // On failure the lines appended so far stay in headers and are freed by the
            // destructor.
            if (grown == nullptr) {
                return false;
            }
            headers = grown;
        }
        return Set(CURLOPT_HTTPHEADER, headers) == CURLE_OK;
    }

    // --- driving ---

    void ApplyPauses() {
        // Curl takes the full pause mask on each call, so both directions are set together;
        // passing one bit alone would resume the other.
        const int bits = (receivePaused ? CURLPAUSE_RECV : 0) | (sendPaused ? CURLPAUSE_SEND : 0);
        curl->easyPause(easy, bits);
    }

    void CollectMessages() {
        int left = 0;
        // Drains every queued message; only the completion of this exchange's own handle is
        // recorded.
        while (CURLMsg* message = curl->multiInfoRead(multi, &left)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == easy) {
                finished = true;
                result = message->data.result;
            }
        }
        // Example: a 302 with Location under a policy that follows it leaves finalHeaders unset;
        // if curl then ends without a further block, that 302 becomes the status.
        if (finished && !finalHeaders && blockStatus != 0) {
            // curl chose not to go on (for example a redirect it does not
            // follow): the last response it received is the final one.
            finalHeaders = true;
            status = blockStatus;
        }
    }

    // Removing the handle stops curl from moving it again; clearing attached keeps the destructor
    // from removing it twice.
    void Abort(CURLcode why) {
        if (attached) {
            curl->multiRemoveHandle(multi, easy);
            attached = false;
        }
        finished = true;
        result = why;
    }

    // Runs the transfer until done() holds or it ends. idleLimitMs bounds the
    // time without progress once connected.
    bool Drive(const std::function<bool()>& done, int idleLimitMs) {
        // The idle time counts from the later of this call's start and the last activity, so time
        // the caller spent between calls is not held against the transfer.
        const Clock::time_point callStart = Clock::now();
        while (true) {
            // Checked before any work, so a condition that already holds returns without touching
            // the network.
            if (done()) {
                return true;
            }
            if (finished) {
                return false;
            }
            int running = 0;
            if (curl->multiPerform(multi, &running) != CURLM_OK) {
                Abort(CURLE_FAILED_INIT);
                return done();
            }
            CollectMessages();
            if (done()) {
                return true;
            }
            if (finished) {
                return false;
            }
            int waitMs = kIdlePollMs;
            if (connected && idleLimitMs > 0) {
                const auto since = std::max(lastActivity, callStart);
                const auto idle =
                    std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since)
                        .count();
                if (idle >= idleLimitMs) {
                    Abort(CURLE_OPERATION_TIMEDOUT);
                    return false;
                }
                // Example: limit 3000 ms and 2500 ms idle give a wait of min(1000, 500) = 500 ms,
                // so the limit is checked right when it can expire.
                waitMs = static_cast<int>(std::min<long long>(kIdlePollMs, idleLimitMs - idle));
            }
            // With no extra descriptors this waits for activity on curl's own sockets or for
            // waitMs, whichever comes first.
            curl->multiPoll(multi, nullptr, 0, waitMs, nullptr);
        }
    }
};

Exchange::Exchange(ExchangeRequest request) : state_(std::make_unique<State>()) {
    // Curl() may be null; the exchange then stays unstarted and Start records the failure.
    state_->curl = Curl();
    state_->request = std::move(request);
}

Exchange::~Exchange() = default;

// Returns false on a second call. The first piece is handed over before the call returns, together
// with connecting; later pieces go through Write.
bool Exchange::Start(std::string_view firstPiece) {
    State& s = *state_;
    if (s.attached || s.finished) {
        return false;
    }
    if (s.curl == nullptr) {
        // As if no connection could be made: callers see no data.
        s.finished = true;
        s.result = CURLE_FAILED_INIT;
        return false;
    }
    if (!s.Configure()) {
        s.finished = true;
        s.result = CURLE_URL_MALFORMAT;
        return false;
    }
    s.sendBuffer.assign(firstPiece);
    if (s.curl->multiAddHandle(s.multi, s.easy) != CURLM_OK) {
        s.finished = true;
        s.result = CURLE_FAILED_INIT;
        return false;
    }
    s.attached = true;
    // The result of Drive is not used here; the outcome is read from the state afterwards.
    s.Drive([&] { return s.connected && s.SendPending() == 0; }, s.request.timeouts.send);
    // A failure before any answer means the request could not be sent.
    return !(s.finished && s.result != CURLE_OK && s.blockStatus == 0);
}

bool Exchange::Write(std::string_view piece) {
    State& s = *state_;
    if (!s.attached || s.finished) {
        return false;
    }
    if (piece.empty()) {
        return true;
    }
    s.sendBuffer.append(piece);
    // An upload paused for want of data resumes as soon as there is data to give.
    if (s.sendPaused) {
        s.sendPaused = false;
        s.ApplyPauses();
    }
    return s.Drive([&] { return s.SendPending() == 0; }, s.request.timeouts.send);
}

bool Exchange::ReceiveResponse() {
    State& s = *state_;
    // Abort clears attached but sets finished, so an exchange that has ended still counts as
    // started.
    if (!s.attached && !s.finished) {
        return false;
    }
    s.Drive([&] { return s.finalHeaders; }, s.request.timeouts.receive);
    if (!s.finalHeaders) {
        return false;
    }
    // An error after the final headers still returns true while body bytes are buffered or a
    // status is known, so those can be read.
    return !(s.finished && s.result != CURLE_OK && s.ReceivePending() == 0 && s.status == 0);
}

std::size_t Exchange::Read(char* buffer, std::size_t size) {
    State& s = *state_;
    if (size == 0 || (!s.attached && !s.finished)) {
        return 0;
    }
    // A pause left by OnBody while the buffer is empty would otherwise stop the loop below from
    // ever receiving data.
    if (s.ReceivePending() == 0 && s.receivePaused) {
        s.receivePaused = false;
        s.ApplyPauses();
    }
    s.Drive([&] { return s.ReceivePending() > 0; }, s.request.timeouts.receive);
    const std::size_t n = std::min(size, s.ReceivePending());
    if (n == 0) {
        return 0;
    }
    std::memcpy(buffer, s.receiveBuffer.data() + s.receiveOffset, n);
    s.receiveOffset += n;
    if (s.receiveOffset == s.receiveBuffer.size()) {
        s.receiveBuffer.clear();
        s.receiveOffset = 0;
    } else if (s.receiveOffset >= kReceiveLimit) {
        s.receiveBuffer.erase(0, s.receiveOffset);
        s.receiveOffset = 0;
    }
    if (s.receivePaused && s.ReceivePending() < kReceiveLimit) {
        s.receivePaused = false;
        s.ApplyPauses();
    }
    // 0 means the body ended or failed; Failed tells the two apart.
    return n;
}

bool Exchange::Failed() const {
    return state_->finished && state_->result != CURLE_OK;
}

int Exchange::Status() const {
    return state_->finalHeaders ? state_->status : 0;
}

const std::string& Exchange::RawHeaders() const {
    // Gives callers a stable empty reference while no final block has arrived, since headerBlock
    // may still hold an interim block.
    static const std::string none;
    return state_->finalHeaders ? state_->headerBlock : none;
}

// Takes effect for exchanges configured afterwards; each one copies the store in ConfigureTrust.
void SetTrustedCertificates(std::string pem) {
    std::lock_guard lock(TrustMutex());
    TrustedPem() = std::move(pem);
}

std::string EscapeUrl(std::string_view url) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string escaped;
    escaped.reserve(url.size());
    for (const char c : url) {
        const auto byte = static_cast<unsigned char>(c);
        // Control bytes, the space, DEL and every non-ASCII byte are escaped: a space becomes
        // "%20", byte 0xC3 becomes "%C3". "%" itself is kept, so escapes already present pass
        // through unchanged.
        if (byte <= 0x20 || byte >= 0x7F) {
            escaped.push_back('%');
            escaped.push_back(kHex[byte >> 4]);
            escaped.push_back(kHex[byte & 0x0F]);
        } else {
            escaped.push_back(c);
        }
    }
    return escaped;
}

// Entries are split on spaces and semicolons. Example: "p:80;https=s:443" gives "s:443" when
// secure and "p:80" otherwise; an entry for another scheme is skipped, and none at all gives an
// empty string.
std::string ProxyForScheme(std::string_view list, bool secure) {
    const std::string_view wanted = secure ? "https" : "http";
    std::string chosen;
    std::size_t start = 0;
    while (start < list.size()) {
        std::size_t end = list.find_first_of(" ;", start);
        if (end == std::string_view::npos) {
            end = list.size();
        }
        std::string_view entry = list.substr(start, end - start);
        start = end + 1;
        if (entry.empty()) {
            continue;
        }
        const auto equals = entry.find('=');
        if (equals != std::string_view::npos) {
            if (!EqualsIgnoringCase(entry.substr(0, equals), wanted)) {
                continue;
            }
            entry.remove_prefix(equals + 1);
        } else if (!chosen.empty()) {
            continue;  // a scheme's own entry wins over a general one
        }
        if (entry.starts_with("http://")) {
            entry.remove_prefix(7);
        }
        chosen.assign(entry);
        if (equals != std::string_view::npos) {
            break;
        }
    }
    return chosen;
}

std::vector<std::string> SplitHeaderLines(std::string_view text) {
    // A CR or LF anywhere ends a line, so no header can smuggle in another.
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        // Empty stretches, such as the one between CR and LF, make no line: "A: 1\r\nB: 2" yields
        // two lines.
        if (end > start) {
            lines.emplace_back(text.substr(start, end - start));
        }
        start = end + 1;
    }
    return lines;
}

// The name is the text before the first colon with blanks trimmed and compared without case, so "
// accept :x" matches "Accept"; a line with no colon matches nothing.
bool HeaderNameIs(std::string_view line, std::string_view name) {
    const auto colon = line.find(':');
    if (colon == std::string_view::npos) {
        return false;
    }
    return EqualsIgnoringCase(TrimSpaces(line.substr(0, colon)), name);
}

std::string RequestAddress(bool secure, std::string_view server, unsigned port,
                           std::string_view object) {
    const unsigned defaultPort = secure ? 443 : 80;
    std::string url = secure ? "https://" : "http://";
    url += server;
    if (port != 0 && port != defaultPort) {
        url += ":" + std::to_string(port);
    }
    if (!object.starts_with("/")) {
        url += "/";
    }
    url += object;
    return url;
}

bool ReadPiece(Exchange* exchange, void* buffer, std::uint32_t size, std::uint32_t* read) {
    if (read != nullptr) {
        *read = 0;
    }
    if (exchange == nullptr || buffer == nullptr || read == nullptr) {
        return false;
    }
    *read = static_cast<std::uint32_t>(exchange->Read(static_cast<char*>(buffer), size));
    // True with *read 0 means the body ended without failure; false means an unusable argument or
    // a failed exchange with nothing left to read. size is 32 bits, so the count fits in *read.
    return *read > 0 || !exchange->Failed();
}

}  // namespace platform::http

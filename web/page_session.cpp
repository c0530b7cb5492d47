// The page's one session.
#include "web/page_session.h"

#include <utility>

#include "platform/shown_name.h"

namespace tembris {

PageSession& page_session() {
    static PageSession session;
    return session;
}

int page_success(std::string answer) {
    page_session().error.clear();
    page_session().answer = std::move(answer);
    return 0;
}

bool page_has_keys() { return page_session().keys != nullptr; }

int page_failure(std::string message) {
    page_session().answer.clear();
    page_session().error = shown_name(message);
    return 1;
}

}  // namespace tembris

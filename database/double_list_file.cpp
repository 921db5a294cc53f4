// Writing the result list as a results file: one path and one line feed per entry.
#include <string>

#include "database/double_list.h"
#include "messages/messages.h"
#include "platform/files.h"

void DoubleList::write_to_file(const char* file_name) const {
    platform::File file;
    if (file.create(file_name) != platform::FileStatus::ok) fatal_error(10, file_name);
    // One buffered write instead of two per entry; a failure still names the file.
    std::string records;
    for (const Node* n = head_; n; n = n->next) {
        records += n->text;
        records += '\n';
        if (records.size() >= 1 << 16) {
            if (file.write(records.data(), records.size()) < 0) fatal_error(6, file_name);
            records.clear();
        }
    }
    if (!records.empty() && file.write(records.data(), records.size()) < 0)
        fatal_error(6, file_name);
    file.close();
}

/* The floor the helper's runs are measured against: a plain C program that reads one
 * property-list file with libplist and exits, with nothing of the helper linked in.
 *
 *   PlistReadFloor FILE
 */

#include <fcntl.h>
#include <plist/plist.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    int fd = open(argv[1], O_RDONLY | O_CLOEXEC);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0) {
        perror(argv[1]);
        return 1;
    }
    char* data = malloc(st.st_size > 0 ? (size_t)st.st_size : 1);
    size_t length = 0;
    while (data != NULL && length < (size_t)st.st_size) {
        ssize_t got = read(fd, data + length, (size_t)st.st_size - length);
        if (got <= 0) {
            break;
        }
        length += (size_t)got;
    }
    close(fd);
    plist_t root = NULL;
    if (data != NULL) {
        plist_from_memory(data, (uint32_t)length, &root);
    }
    int status = root != NULL ? 0 : 1;
    plist_free(root);
    free(data);
    return status;
}

/* Checks a compiled help file the way the program reads it: every path given
 * on the command line must resolve and read back whole, and the default topic
 * recorded in the file must name one of them.
 *
 *   chm-check FILE.chm [-l] [PATH...]
 *     -l    also list every object stored in the file
 *
 * Exit status: 0 all good, 1 a check failed, 2 the file could not be opened. */
#include <chm_lib.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int list_object(struct chmFile* h, struct chmUnitInfo* ui, void* context)
{
    (void)h;
    (void)context;
    printf("  %8llu  %s\n", (unsigned long long)ui->length, ui->path);
    return CHM_ENUMERATOR_CONTINUE;
}

/* Reads an object whole; returns its bytes (caller frees) or NULL. */
static unsigned char* read_object(struct chmFile* h, const char* path, LONGUINT64* length)
{
    struct chmUnitInfo ui;
    if (chm_resolve_object(h, path, &ui) != CHM_RESOLVE_SUCCESS)
        return NULL;
    unsigned char* buffer = malloc(ui.length + 1);
    if (!buffer)
        return NULL;
    LONGINT64 got = chm_retrieve_object(h, &ui, buffer, 0, (LONGINT64)ui.length);
    if (got != (LONGINT64)ui.length) {
        free(buffer);
        return NULL;
    }
    buffer[ui.length] = 0;
    *length = ui.length;
    return buffer;
}

/* The default topic from the #SYSTEM object (record code 2), or "". */
static void default_topic(struct chmFile* h, char* out, size_t size)
{
    out[0] = 0;
    LONGUINT64 length = 0;
    unsigned char* system = read_object(h, "/#SYSTEM", &length);
    if (!system)
        return;
    size_t pos = 4; /* version */
    while (pos + 4 <= length) {
        unsigned code = system[pos] | (system[pos + 1] << 8);
        unsigned len = system[pos + 2] | (system[pos + 3] << 8);
        pos += 4;
        if (pos + len > length)
            break;
        if (code == 2 && len > 0) {
            size_t n = len < size - 1 ? len : size - 1;
            memcpy(out, system + pos, n);
            out[n] = 0;
            break;
        }
        pos += len;
    }
    free(system);
}

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: %s FILE.chm [-l] [PATH...]\n", argv[0]);
        return 2;
    }
    struct chmFile* h = chm_open(argv[1]);
    if (!h) {
        fprintf(stderr, "%s: cannot open as a compiled help file\n", argv[1]);
        return 2;
    }
    int failures = 0;
    char topic[512];
    default_topic(h, topic, sizeof topic);
    printf("default topic: %s\n", topic[0] ? topic : "(none)");
    if (!topic[0])
        ++failures;

    for (int i = 2; i < argc; ++i) {
        if (strcmp(argv[i], "-l") == 0) {
            printf("objects:\n");
            chm_enumerate(h, CHM_ENUMERATE_ALL, list_object, NULL);
            continue;
        }
        LONGUINT64 length = 0;
        unsigned char* data = read_object(h, argv[i], &length);
        if (!data) {
            printf("MISSING  %s\n", argv[i]);
            ++failures;
            continue;
        }
        printf("ok %7llu  %s\n", (unsigned long long)length, argv[i]);
        free(data);
    }
    if (topic[0]) {
        char path[520];
        snprintf(path, sizeof path, "%s%s", topic[0] == '/' ? "" : "/", topic);
        LONGUINT64 length = 0;
        unsigned char* data = read_object(h, path, &length);
        if (!data) {
            printf("MISSING  default topic %s\n", path);
            ++failures;
        } else {
            printf("ok %7llu  default topic %s\n", (unsigned long long)length, path);
            free(data);
        }
    }
    chm_close(h);
    if (failures)
        printf("%d check(s) failed\n", failures);
    return failures ? 1 : 0;
}

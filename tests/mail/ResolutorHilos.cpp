// Under ThreadSanitizer only: the mail library resolves the server's name
// with glibc's asynchronous getaddrinfo_a, which runs the look-up on a helper
// thread that glibc starts from inside libc, past ThreadSanitizer's
// pthread_create interceptor.  That thread has no ThreadSanitizer state, and
// its first malloc crashes the program (SIGSEGV at connect, no report).  This
// program's own definitions take the library's calls instead and resolve at
// once on the calling thread; the connection, the session and every thread of
// the mailing run are still checked.  The library asks for no completion
// notice, so none is given.

#if defined(__SANITIZE_THREAD__)

#include <cerrno>
#include <netdb.h>

extern "C" {

int getaddrinfo_a(int, struct gaicb *lista[], int n, struct sigevent *aviso)
{
    if (aviso) {
        errno = ENOSYS;
        return EAI_SYSTEM;
    }
    for (int i = 0; i < n; ++i)
        if (lista[i])
            lista[i]->__return =
                ::getaddrinfo(lista[i]->ar_name, lista[i]->ar_service, lista[i]->ar_request, &lista[i]->ar_result);
    return 0;
}

int gai_suspend(const struct gaicb *const[], int, const struct timespec *)
{
    return 0;
}

int gai_error(struct gaicb *peticion) noexcept
{
    return peticion->__return;
}

int gai_cancel(struct gaicb *) noexcept
{
    return EAI_ALLDONE;
}
}

#endif

/* kelvoUtils/rdbu.h - database login information from login files and the
 * command line.
 *
 *   #include <kelvoUtils.h>
 *
 *   // Returns null on success, else a message (never naming the password).
 *   static char *connect(char *database, char *unused, char *user, char *password) {
 *     return database[0] ? NULL : "connect: no database name";
 *   }
 *
 *   int main(int argc, char **argv) {
 *     if (arg_init(argc, argv, "dbuser,1 dbpassword,1 dbname,1 dbfile,1", NULL, NULL) < 0)
 *       return 1;
 *     rdbu_loginFunc(connect);   // gathers the login info, then connects
 *     romsg("user %s on %s", rdbu_user(), rdbu_database());
 *     return 0;
 *   }
 *
 * A login file holds one line "user/password@database"; a field that is
 * exactly "-" keeps the value gathered so far. The files are read in this
 * order, each one that exists overriding the fields it sets:
 * $HOME/.login_db, .login_db in the current directory, then the path given
 * to rdbu_initLoginInfo (or by the option dbfile to rdbu_loginFunc). The
 * options dbuser, dbpassword and dbname, when the program declared them and
 * they were given, override the files. A line that does not have this form
 * is reported ("cannot understand contents of file %s. ignoring contents.")
 * and nothing is taken from it; a CR before the newline is no part of the
 * line. A login file without any line is an error (inside R the R error
 * "fgets error.", in native programs a die() with that message) that ends
 * the gathering: the files and options after it are not looked at, and
 * rdbu_loginFunc does not call the login function.
 *
 * In a CGI program (GATEWAY_INTERFACE, REQUEST_METHOD, SERVER_SOFTWARE or
 * an HTTP_ variable of cgiIsCGI set) the options dbuser, dbpassword, dbname
 * and dbfile are ignored with a warning: a web server may turn a query
 * string without "=" into the program's arguments.
 *
 * The password is never printed or put into a message by this module. Keep
 * login files readable by their owner only.
 *
 * The login info is gathered once per process and kept until the end.
 */
#ifndef KELVOUTILS_RDBU_H
#define KELVOUTILS_RDBU_H

#include "api.h"

KELVO_BEGIN_DECLS

/* Connects with (database, always null, user, password); returns null on
 * success, else a message. */
typedef char *(*RdbuLoginFunc)(char *database, char *unused, char *user, char *password);

/* Gathers the login info (see above); loginFile may be null or empty. A
 * second call fails with "rdbu_getLoginInfo() twice" and changes nothing. */
KELVO_API void rdbu_initLoginInfo(const char *loginFile);
/* The gathered values (module-owned, valid for the process). Before
 * rdbu_initLoginInfo each fails with "rdbu_initLoginInfo() missing" and
 * gives null. */
KELVO_API char *rdbu_user(void);
KELVO_API char *rdbu_password(void);
KELVO_API char *rdbu_database(void);
/* On the first call gathers the login info (with the file named by the
 * option dbfile, when declared and given); then calls login. A message it
 * returns is issued as a warning; with RDBU_DEBUG set in the environment a
 * note names the user and the database (never the password). */
KELVO_API void rdbu_loginFunc(RdbuLoginFunc login);

KELVO_END_DECLS

#endif

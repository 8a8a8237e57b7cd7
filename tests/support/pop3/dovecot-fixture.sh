#!/usr/bin/env bash
# A POP3 server for the tests: Debian's dovecot on 127.0.0.1, on a free high port, with all its
# files in one folder of the build tree (its system service is never started).
#   dovecot-fixture.sh start DIR    writes DIR/dovecot.conf, starts dovecot, saves its port in DIR/port
#   dovecot-fixture.sh stop DIR     stops it by DIR/base/master.pid and waits for it to end
# A user is a file DIR/users/<name> holding "name:{PLAIN}password" (one file each, so a user a
# test adds is seen at once); the mail of a user is the Maildir
# DIR/mail/<name>. As root, dovecot runs as nobody, allowed to read and move what the tests
# (root) put into the Maildirs.
set -euo pipefail
action="${1:-}"
dir="${2:-}"
[ -z "$dir" ] || dir=$(realpath -m "$dir")
[ -n "$action" ] && [ -n "$dir" ] || { echo "usage: $0 start|stop DIR" >&2; exit 2; }

stop() {
    local pidfile="$dir/base/master.pid" pid
    [ -f "$pidfile" ] || return 0
    pid=$(cat "$pidfile")
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 1 100); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    rm -f "$pidfile"
}

free_port() {
    python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

start() {
    command -v dovecot >/dev/null || { echo "dovecot is not installed (tools/setup.sh installs it)" >&2; exit 1; }
    stop
    rm -rf "${dir:?}/base" "$dir/state" "$dir/log" "$dir/mail" "$dir/users" "$dir/port"
    mkdir -p "$dir/base" "$dir/state" "$dir/log" "$dir/mail"
    mkdir -p "$dir/users"
    local port user group
    port=$(free_port)
    user=$(id -un)
    group=$(id -gn)
    local run=()
    if [ "$(id -u)" = 0 ]; then
        user=nobody
        group=$(id -gn nobody)
        chown -R nobody "$dir/base" "$dir/state" "$dir/log" "$dir/mail"
        run=(setpriv --reuid=nobody --regid="$group" --clear-groups
             --inh-caps=+dac_override,+fowner --ambient-caps=+dac_override,+fowner)
    fi
    cat >"$dir/dovecot.conf" <<CONF
protocols = pop3
listen = 127.0.0.1
base_dir = $dir/base
state_dir = $dir/state
log_path = $dir/log/dovecot.log
ssl = no
disable_plaintext_auth = no
auth_failure_delay = 0
auth_mechanisms = plain
default_internal_user = $user
default_internal_group = $group
default_login_user = $user
first_valid_uid = 0
mail_location = maildir:$dir/mail/%u
passdb {
  driver = passwd-file
  args = scheme=PLAIN username_format=%u $dir/users/%u
}
userdb {
  driver = static
  args = uid=$user gid=$group home=$dir/mail/%u
}
service pop3-login {
  chroot =
  inet_listener pop3 {
    address = 127.0.0.1
    port = $port
  }
}
service anvil {
  chroot =
  unix_listener anvil-auth-penalty {
    mode = 0
  }
}
CONF
    # Its own log is the log file; the daemon must not hold the caller's output open.
    "${run[@]}" dovecot -c "$dir/dovecot.conf" </dev/null >"$dir/log/start.log" 2>&1
    for _ in $(seq 1 100); do
        if python3 -c "import socket, sys; socket.create_connection(('127.0.0.1', $port), 1).close()" 2>/dev/null; then
            echo "$port" >"$dir/port"
            return 0
        fi
        sleep 0.1
    done
    echo "dovecot did not listen on 127.0.0.1:$port; its log:" >&2
    cat "$dir/log/start.log" "$dir/log/dovecot.log" >&2 || true
    stop
    exit 1
}

case "$action" in
start) start ;;
stop) stop ;;
*) echo "usage: $0 start|stop DIR" >&2; exit 2 ;;
esac

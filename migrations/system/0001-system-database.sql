-- The system file: the users of this PC, its settings, its audit log and the
-- list of organisation files. Nothing here is ever hard-deleted, and every
-- change of a user is logged in the statement that makes it.
--
-- Every connection runs with foreign_keys and recursive_triggers on, so the
-- row a REPLACE would delete fires the DELETE guards below and is refused.
-- Audit triggers only ever insert into audit_log, which has no insert
-- triggers of its own, so nothing here recurses.

CREATE TABLE user (
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL,
    login TEXT NOT NULL UNIQUE,
    role TEXT NOT NULL CHECK (role IN ('admin', 'manager', 'dataEntry')),
    pin_hash TEXT NOT NULL,
    active INTEGER NOT NULL DEFAULT 1 CHECK (active IN (0, 1)),
    must_change_pin INTEGER NOT NULL DEFAULT 0 CHECK (must_change_pin IN (0, 1)),
    lang TEXT NOT NULL DEFAULT 'gu' CHECK (lang IN ('gu', 'en')),
    created_at TEXT NOT NULL
);

CREATE TABLE setting (
    key TEXT PRIMARY KEY,
    value TEXT NOT NULL
);

-- user_id is NULL for what the program does by itself (the move of users,
-- upgrade conversions).
CREATE TABLE audit_log (
    id INTEGER PRIMARY KEY,
    at TEXT NOT NULL,
    user_id INTEGER REFERENCES user (id),
    action TEXT NOT NULL,
    entity TEXT NOT NULL,
    entity_id TEXT,
    old_json TEXT,
    new_json TEXT
);

CREATE TABLE organisation_file (
    id INTEGER PRIMARY KEY,
    file TEXT NOT NULL UNIQUE CHECK (file <> ''),
    name TEXT NOT NULL DEFAULT '',
    archived INTEGER NOT NULL DEFAULT 0 CHECK (archived IN (0, 1)),
    added_at TEXT NOT NULL
);

-- Guards --------------------------------------------------------------------

CREATE TRIGGER audit_log_no_delete BEFORE DELETE ON audit_log
BEGIN
    SELECT RAISE(ABORT, 'the audit log is append-only');
END;

CREATE TRIGGER audit_log_no_update BEFORE UPDATE ON audit_log
BEGIN
    SELECT RAISE(ABORT, 'the audit log is append-only');
END;

CREATE TRIGGER organisation_file_no_delete BEFORE DELETE ON organisation_file
BEGIN
    SELECT RAISE(ABORT, 'organisations are archived, not deleted');
END;

CREATE TRIGGER user_no_delete BEFORE DELETE ON user
BEGIN
    SELECT RAISE(ABORT, 'users are deactivated, not deleted');
END;

-- Runs before each row of a multi-row UPDATE, so the count already reflects
-- the rows changed earlier in the same statement.
CREATE TRIGGER user_last_admin BEFORE UPDATE OF active, role ON user
WHEN OLD.role = 'admin' AND OLD.active = 1
    AND (NEW.role IS NOT 'admin' OR NEW.active IS NOT 1)
    AND (SELECT count(*) FROM user WHERE role = 'admin' AND active = 1) <= 1
BEGIN
    SELECT RAISE(ABORT, 'at least one active admin is needed');
END;

-- Audit ---------------------------------------------------------------------
-- The acting user is the setting session.user_id, written by the client
-- before each change. While import.running exists the move of users is
-- bringing rows over with their own history, so inserts are not logged.

CREATE TRIGGER user_audit_insert AFTER INSERT ON user
WHEN NOT EXISTS (SELECT 1 FROM setting WHERE key = 'import.running')
BEGIN
    INSERT INTO audit_log (at, user_id, action, entity, entity_id, new_json)
    VALUES (
        strftime('%Y-%m-%dT%H:%M:%S', 'now', 'localtime'),
        (SELECT CAST(value AS INTEGER) FROM setting WHERE key = 'session.user_id'),
        'create', 'user', NEW.id,
        json_object('name', NEW.name, 'login', NEW.login, 'role', NEW.role, 'active', NEW.active));
END;

-- A change of login or language alone is not logged.
CREATE TRIGGER user_audit_update AFTER UPDATE ON user
WHEN OLD.name IS NOT NEW.name OR OLD.role IS NOT NEW.role OR OLD.active IS NOT NEW.active
    OR OLD.pin_hash IS NOT NEW.pin_hash OR OLD.must_change_pin IS NOT NEW.must_change_pin
BEGIN
    INSERT INTO audit_log (at, user_id, action, entity, entity_id, old_json, new_json)
    VALUES (
        strftime('%Y-%m-%dT%H:%M:%S', 'now', 'localtime'),
        (SELECT CAST(value AS INTEGER) FROM setting WHERE key = 'session.user_id'),
        CASE
            WHEN OLD.active IS NOT NEW.active THEN CASE WHEN NEW.active = 1 THEN 'activate' ELSE 'deactivate' END
            WHEN OLD.pin_hash IS NOT NEW.pin_hash THEN CASE WHEN NEW.must_change_pin = 1 THEN 'pin_reset' ELSE 'pin_change' END
            ELSE 'update'
        END,
        'user', NEW.id,
        json_object('name', OLD.name, 'role', OLD.role, 'active', OLD.active, 'must_change_pin', OLD.must_change_pin),
        json_object('name', NEW.name, 'role', NEW.role, 'active', NEW.active, 'must_change_pin', NEW.must_change_pin));
END;

CREATE TRIGGER organisation_file_audit_insert AFTER INSERT ON organisation_file
WHEN NOT EXISTS (SELECT 1 FROM setting WHERE key = 'import.running')
BEGIN
    INSERT INTO audit_log (at, user_id, action, entity, entity_id, new_json)
    VALUES (
        strftime('%Y-%m-%dT%H:%M:%S', 'now', 'localtime'),
        (SELECT CAST(value AS INTEGER) FROM setting WHERE key = 'session.user_id'),
        'create', 'organisation_file', NEW.id,
        json_object('file', NEW.file, 'name', NEW.name));
END;

-- The move of users from an older books file --------------------------------
-- One INSERT brings over the users (ids, PIN hashes and flags as they were),
-- the PC's settings and the user and recovery history, all or nothing. The
-- arrays carry the books' own column names. It runs only into a system file
-- without users, so it can happen once.

CREATE VIEW system_import AS
SELECT NULL AS users_json, NULL AS settings_json, NULL AS events_json, NULL AS file, NULL AS at
WHERE 0;

CREATE TRIGGER system_import_insert INSTEAD OF INSERT ON system_import
BEGIN
    SELECT RAISE(ABORT, 'the system database already has users')
    WHERE EXISTS (SELECT 1 FROM user);
    SELECT RAISE(ABORT, 'no users to bring over')
    WHERE CASE
        WHEN NEW.users_json IS NULL OR trim(NEW.users_json) = '' THEN 1
        ELSE json_array_length(NEW.users_json) = 0
    END;

    INSERT INTO setting (key, value) VALUES ('import.running', '1')
    ON CONFLICT (key) DO UPDATE SET value = excluded.value;

    INSERT INTO user (id, name, login, role, pin_hash, active, must_change_pin, lang, created_at)
    SELECT json_extract(value, '$.id'), json_extract(value, '$.name'), json_extract(value, '$.login'),
           json_extract(value, '$.role'), json_extract(value, '$.pin_hash'), json_extract(value, '$.active'),
           json_extract(value, '$.must_change_pin'), json_extract(value, '$.lang'),
           json_extract(value, '$.created_at')
    FROM json_each(NEW.users_json)
    ORDER BY key;

    INSERT INTO setting (key, value)
    SELECT json_extract(value, '$.key'), json_extract(value, '$.value')
    FROM json_each(NEW.settings_json)
    WHERE true
    ON CONFLICT (key) DO UPDATE SET value = excluded.value;

    INSERT INTO audit_log (at, user_id, action, entity, entity_id, old_json, new_json)
    SELECT json_extract(value, '$.at'), json_extract(value, '$.user_id'), json_extract(value, '$.action'),
           json_extract(value, '$.entity'), json_extract(value, '$.entity_id'),
           json_extract(value, '$.old_json'), json_extract(value, '$.new_json')
    FROM json_each(NEW.events_json)
    ORDER BY key;

    INSERT INTO organisation_file (file, name, added_at) VALUES (NEW.file, '', NEW.at)
    ON CONFLICT (file) DO NOTHING;

    INSERT INTO audit_log (at, user_id, action, entity, entity_id, new_json)
    VALUES (NEW.at, NULL, 'split', 'database', NEW.file,
            json_object('users', (SELECT count(*) FROM user),
                        'events', (SELECT count(*) FROM json_each(NEW.events_json))));

    DELETE FROM setting WHERE key = 'import.running';
END;

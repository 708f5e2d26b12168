-- Access to organisations, a role per organisation. A user may open only the
-- organisations given to them; access is switched off, never deleted, and
-- no organisation is left without an active admin row.

CREATE TABLE user_access (
    user_id INTEGER NOT NULL REFERENCES user (id),
    organisation_file_id INTEGER NOT NULL REFERENCES organisation_file (id),
    role TEXT NOT NULL CHECK (role IN ('admin', 'manager', 'dataEntry')),
    active INTEGER NOT NULL DEFAULT 1 CHECK (active IN (0, 1)),
    PRIMARY KEY (user_id, organisation_file_id)
);

CREATE TRIGGER user_access_no_delete BEFORE DELETE ON user_access
BEGIN
    SELECT RAISE(ABORT, 'access is switched off, not deleted');
END;

-- A row that stops being an active admin row of its organisation: switched
-- off, given another role, or moved to another organisation. Runs before each
-- row, so rows changed earlier in the same statement are already counted.
CREATE TRIGGER user_access_last_admin
BEFORE UPDATE OF role, active, organisation_file_id ON user_access
WHEN OLD.role = 'admin' AND OLD.active = 1
    AND (NEW.role IS NOT 'admin' OR NEW.active IS NOT 1
         OR NEW.organisation_file_id IS NOT OLD.organisation_file_id)
    AND (SELECT count(*) FROM user_access
         WHERE organisation_file_id = OLD.organisation_file_id AND role = 'admin' AND active = 1) <= 1
BEGIN
    SELECT RAISE(ABORT, 'at least one active admin is needed in each organisation');
END;

-- The grants that already exist on an existing install are written below,
-- before the audit trigger, and logged as the program's own change.
INSERT INTO user_access (user_id, organisation_file_id, role, active)
SELECT u.id, (SELECT min(id) FROM organisation_file), u.role, u.active
FROM user u
WHERE EXISTS (SELECT 1 FROM organisation_file);

INSERT INTO audit_log (at, user_id, action, entity, entity_id, new_json)
SELECT strftime('%Y-%m-%dT%H:%M:%S', 'now', 'localtime'), NULL, 'grant', 'access',
       a.user_id || '@' || a.organisation_file_id,
       json_object('user', u.name, 'organisation', o.name, 'role', a.role, 'active', a.active)
FROM user_access a
JOIN user u ON u.id = a.user_id
JOIN organisation_file o ON o.id = a.organisation_file_id
ORDER BY a.user_id;

-- The acting user is the setting session.user_id; nothing is logged for rows
-- brought over while import.running exists.
CREATE TRIGGER user_access_audit_insert AFTER INSERT ON user_access
WHEN NOT EXISTS (SELECT 1 FROM setting WHERE key = 'import.running')
BEGIN
    INSERT INTO audit_log (at, user_id, action, entity, entity_id, new_json)
    VALUES (
        strftime('%Y-%m-%dT%H:%M:%S', 'now', 'localtime'),
        (SELECT CAST(value AS INTEGER) FROM setting WHERE key = 'session.user_id'),
        'grant', 'access', NEW.user_id || '@' || NEW.organisation_file_id,
        json_object('user', (SELECT name FROM user WHERE id = NEW.user_id),
                    'organisation', (SELECT name FROM organisation_file WHERE id = NEW.organisation_file_id),
                    'role', NEW.role, 'active', NEW.active));
END;

CREATE TRIGGER user_access_audit_update AFTER UPDATE ON user_access
WHEN OLD.role IS NOT NEW.role OR OLD.active IS NOT NEW.active
BEGIN
    INSERT INTO audit_log (at, user_id, action, entity, entity_id, old_json, new_json)
    VALUES (
        strftime('%Y-%m-%dT%H:%M:%S', 'now', 'localtime'),
        (SELECT CAST(value AS INTEGER) FROM setting WHERE key = 'session.user_id'),
        'update', 'access', NEW.user_id || '@' || NEW.organisation_file_id,
        json_object('role', OLD.role, 'active', OLD.active),
        json_object('user', (SELECT name FROM user WHERE id = NEW.user_id),
                    'organisation', (SELECT name FROM organisation_file WHERE id = NEW.organisation_file_id),
                    'role', NEW.role, 'active', NEW.active));
END;

-- Contact persons of the organisation. They are made inactive, never
-- deleted, keep their id, and every change is audited with the acting user
-- from session.user_id; updated_at alone is no change.

CREATE TABLE contact (
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL CHECK (length(trim(name)) BETWEEN 1 AND 80),
    role TEXT NOT NULL DEFAULT 'other' CHECK (role IN ('president', 'vicePresident', 'secretary', 'jointSecretary', 'treasurer', 'trustee', 'member', 'accountant', 'staff', 'other')),
    role_title TEXT NOT NULL DEFAULT '' CHECK (length(role_title) <= 40),
    phone1 TEXT NOT NULL DEFAULT '' CHECK (length(phone1) <= 30),
    phone2 TEXT NOT NULL DEFAULT '' CHECK (length(phone2) <= 30),
    email TEXT NOT NULL DEFAULT '' CHECK (length(email) <= 120),
    address TEXT NOT NULL DEFAULT '' CHECK (length(address) <= 200),
    note TEXT NOT NULL DEFAULT '' CHECK (length(note) <= 200),
    active INTEGER NOT NULL DEFAULT 1 CHECK (active IN (0, 1)),
    created_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%S', 'now', 'localtime')),
    updated_at TEXT
);

CREATE TRIGGER contact_no_delete BEFORE DELETE ON contact
BEGIN
    SELECT RAISE(ABORT, 'a contact person is made inactive, not deleted');
END;

CREATE TRIGGER contact_id_fixed BEFORE UPDATE OF id ON contact
WHEN NEW.id IS NOT OLD.id
BEGIN
    SELECT RAISE(ABORT, 'a contact id cannot be changed');
END;

CREATE TRIGGER contact_audit_insert AFTER INSERT ON contact
BEGIN
    INSERT INTO audit_log (at, user_id, action, entity, entity_id, old_json, new_json)
    VALUES (strftime('%Y-%m-%dT%H:%M:%S', 'now', 'localtime'),
            (SELECT CAST(value AS INTEGER) FROM setting WHERE key = 'session.user_id'),
            'create', 'contact', NEW.id, NULL,
            json_object('name', NEW.name, 'role', NEW.role, 'role_title', NEW.role_title,
                        'phone1', NEW.phone1, 'phone2', NEW.phone2, 'email', NEW.email,
                        'address', NEW.address, 'note', NEW.note, 'active', NEW.active));
END;

CREATE TRIGGER contact_audit_update AFTER UPDATE ON contact
WHEN OLD.name IS NOT NEW.name OR OLD.role IS NOT NEW.role OR OLD.role_title IS NOT NEW.role_title
  OR OLD.phone1 IS NOT NEW.phone1 OR OLD.phone2 IS NOT NEW.phone2 OR OLD.email IS NOT NEW.email
  OR OLD.address IS NOT NEW.address OR OLD.note IS NOT NEW.note OR OLD.active IS NOT NEW.active
BEGIN
    INSERT INTO audit_log (at, user_id, action, entity, entity_id, old_json, new_json)
    VALUES (strftime('%Y-%m-%dT%H:%M:%S', 'now', 'localtime'),
            (SELECT CAST(value AS INTEGER) FROM setting WHERE key = 'session.user_id'),
            CASE WHEN OLD.active IS NOT NEW.active
                 THEN CASE WHEN NEW.active = 1 THEN 'activate' ELSE 'deactivate' END
                 ELSE 'update' END,
            'contact', NEW.id,
            json_object('name', OLD.name, 'role', OLD.role, 'role_title', OLD.role_title,
                        'phone1', OLD.phone1, 'phone2', OLD.phone2, 'email', OLD.email,
                        'address', OLD.address, 'note', OLD.note, 'active', OLD.active),
            json_object('name', NEW.name, 'role', NEW.role, 'role_title', NEW.role_title,
                        'phone1', NEW.phone1, 'phone2', NEW.phone2, 'email', NEW.email,
                        'address', NEW.address, 'note', NEW.note, 'active', NEW.active));
END;

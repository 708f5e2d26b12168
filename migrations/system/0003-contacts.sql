-- Contact persons of every organisation on the PC, and people in no trust
-- yet (organisation_file_id NULL). A person in no trust may be put into a
-- trust once and then stays there; a contact is made inactive or marked
-- deleted, never removed, and a deleted contact never changes again.

CREATE TABLE contact (
    id INTEGER PRIMARY KEY,
    organisation_file_id INTEGER REFERENCES organisation_file (id),
    name TEXT NOT NULL CHECK (length(trim(name)) BETWEEN 1 AND 80),
    role TEXT NOT NULL DEFAULT 'other' CHECK (role IN ('president', 'vicePresident', 'secretary', 'jointSecretary',
                                                      'treasurer', 'trustee', 'member', 'accountant', 'staff', 'other')),
    role_title TEXT NOT NULL DEFAULT '' CHECK (length(role_title) <= 40),
    phone1 TEXT NOT NULL DEFAULT '' CHECK (length(phone1) <= 30),
    phone2 TEXT NOT NULL DEFAULT '' CHECK (length(phone2) <= 30),
    email TEXT NOT NULL DEFAULT '' CHECK (length(email) <= 120),
    address TEXT NOT NULL DEFAULT '' CHECK (length(address) <= 200),
    note TEXT NOT NULL DEFAULT '' CHECK (length(note) <= 200),
    active INTEGER NOT NULL DEFAULT 1 CHECK (active IN (0, 1)),
    created_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%S', 'now', 'localtime')),
    updated_at TEXT,
    deleted_at TEXT
);

CREATE INDEX contact_trust ON contact (organisation_file_id);

-- Guards. A deleted row answers only with contact_deleted_fixed, whichever
-- column the statement touches.

CREATE TRIGGER contact_no_delete BEFORE DELETE ON contact
BEGIN
    SELECT RAISE(ABORT, 'a contact person is made inactive, not deleted');
END;

CREATE TRIGGER contact_deleted_fixed BEFORE UPDATE ON contact
WHEN OLD.deleted_at IS NOT NULL
BEGIN
    SELECT RAISE(ABORT, 'a deleted contact person is kept as it was');
END;

CREATE TRIGGER contact_id_fixed BEFORE UPDATE OF id ON contact
WHEN OLD.deleted_at IS NULL AND NEW.id IS NOT OLD.id
BEGIN
    SELECT RAISE(ABORT, 'a contact id cannot be changed');
END;

CREATE TRIGGER contact_trust_fixed BEFORE UPDATE OF organisation_file_id ON contact
WHEN OLD.deleted_at IS NULL AND OLD.organisation_file_id IS NOT NULL
    AND NEW.organisation_file_id IS NOT OLD.organisation_file_id
BEGIN
    SELECT RAISE(ABORT, 'a contact person stays in their trust');
END;

-- Audit. Each entry carries the trust it concerns (trust_id and its listed
-- name), which is how an organisation's history finds its contacts. The
-- acting user is the setting session.user_id; nothing is logged for rows
-- brought over while import.running exists.

CREATE TRIGGER contact_audit_insert AFTER INSERT ON contact
WHEN NOT EXISTS (SELECT 1 FROM setting WHERE key = 'import.running')
BEGIN
    INSERT INTO audit_log (at, user_id, action, entity, entity_id, new_json)
    VALUES (
        strftime('%Y-%m-%dT%H:%M:%S', 'now', 'localtime'),
        (SELECT CAST(value AS INTEGER) FROM setting WHERE key = 'session.user_id'),
        'create', 'contact', NEW.id,
        json_object('name', NEW.name, 'role', NEW.role, 'role_title', NEW.role_title,
                    'phone1', NEW.phone1, 'phone2', NEW.phone2, 'email', NEW.email,
                    'address', NEW.address, 'note', NEW.note, 'active', NEW.active,
                    'trust_id', NEW.organisation_file_id,
                    'trust', (SELECT name FROM organisation_file WHERE id = NEW.organisation_file_id)));
END;

-- updated_at alone is no change.
CREATE TRIGGER contact_audit_update AFTER UPDATE ON contact
WHEN OLD.name IS NOT NEW.name OR OLD.role IS NOT NEW.role OR OLD.role_title IS NOT NEW.role_title
    OR OLD.phone1 IS NOT NEW.phone1 OR OLD.phone2 IS NOT NEW.phone2 OR OLD.email IS NOT NEW.email
    OR OLD.address IS NOT NEW.address OR OLD.note IS NOT NEW.note OR OLD.active IS NOT NEW.active
    OR OLD.organisation_file_id IS NOT NEW.organisation_file_id OR OLD.deleted_at IS NOT NEW.deleted_at
BEGIN
    INSERT INTO audit_log (at, user_id, action, entity, entity_id, old_json, new_json)
    VALUES (
        strftime('%Y-%m-%dT%H:%M:%S', 'now', 'localtime'),
        (SELECT CAST(value AS INTEGER) FROM setting WHERE key = 'session.user_id'),
        CASE
            WHEN OLD.deleted_at IS NULL AND NEW.deleted_at IS NOT NULL THEN 'delete'
            WHEN OLD.organisation_file_id IS NULL AND NEW.organisation_file_id IS NOT NULL THEN 'assign'
            WHEN OLD.active IS NOT NEW.active THEN CASE WHEN NEW.active = 1 THEN 'activate' ELSE 'deactivate' END
            ELSE 'update'
        END,
        'contact', NEW.id,
        json_object('name', OLD.name, 'role', OLD.role, 'role_title', OLD.role_title,
                    'phone1', OLD.phone1, 'phone2', OLD.phone2, 'email', OLD.email,
                    'address', OLD.address, 'note', OLD.note, 'active', OLD.active,
                    'trust_id', OLD.organisation_file_id,
                    'trust', (SELECT name FROM organisation_file WHERE id = OLD.organisation_file_id)),
        json_object('name', NEW.name, 'role', NEW.role, 'role_title', NEW.role_title,
                    'phone1', NEW.phone1, 'phone2', NEW.phone2, 'email', NEW.email,
                    'address', NEW.address, 'note', NEW.note, 'active', NEW.active,
                    'trust_id', NEW.organisation_file_id,
                    'trust', (SELECT name FROM organisation_file WHERE id = NEW.organisation_file_id)));
END;

-- The organisation's short name, used in the names of backup and PDF files:
-- up to 15 English letters and digits, empty when it is to be derived from
-- the English name. The profile audit is re-created to log it.

ALTER TABLE organisation ADD COLUMN short_name TEXT NOT NULL DEFAULT ''
    CHECK (length(short_name) <= 15 AND short_name NOT GLOB '*[^A-Za-z0-9]*');

DROP TRIGGER organisation_audit_insert;
DROP TRIGGER organisation_audit_update;

-- The logo itself is never copied into the log, only whether there is one.
CREATE TRIGGER organisation_audit_insert AFTER INSERT ON organisation
BEGIN
    INSERT INTO audit_log (at, user_id, action, entity, entity_id, old_json, new_json)
    VALUES (strftime('%Y-%m-%dT%H:%M:%S', 'now', 'localtime'),
            (SELECT CAST(value AS INTEGER) FROM setting WHERE key = 'session.user_id'),
            'create', 'organisation', NEW.id, NULL,
            json_object('name_gu', NEW.name_gu, 'name_en', NEW.name_en, 'short_name', NEW.short_name,
                        'city_gu', NEW.city_gu, 'city_en', NEW.city_en,
                        'has_logo', coalesce(length(NEW.logo), 0) > 0));
END;

-- Only a change of what the profile holds is logged; a save that moves
-- nothing but updated_at writes no entry.
CREATE TRIGGER organisation_audit_update AFTER UPDATE ON organisation
WHEN OLD.name_gu IS NOT NEW.name_gu OR OLD.name_en IS NOT NEW.name_en
  OR OLD.addr_gu IS NOT NEW.addr_gu OR OLD.addr_en IS NOT NEW.addr_en
  OR OLD.city_gu IS NOT NEW.city_gu OR OLD.city_en IS NOT NEW.city_en
  OR OLD.pin IS NOT NEW.pin OR OLD.phone1 IS NOT NEW.phone1 OR OLD.phone2 IS NOT NEW.phone2
  OR OLD.email IS NOT NEW.email OR OLD.reg_no IS NOT NEW.reg_no OR OLD.pan IS NOT NEW.pan
  OR OLD.g80 IS NOT NEW.g80 OR OLD.sign_gu IS NOT NEW.sign_gu OR OLD.sign_en IS NOT NEW.sign_en
  OR OLD.logo IS NOT NEW.logo OR OLD.short_name IS NOT NEW.short_name
BEGIN
    INSERT INTO audit_log (at, user_id, action, entity, entity_id, old_json, new_json)
    VALUES (strftime('%Y-%m-%dT%H:%M:%S', 'now', 'localtime'),
            (SELECT CAST(value AS INTEGER) FROM setting WHERE key = 'session.user_id'),
            'update', 'organisation', NEW.id,
            json_object('name_gu', OLD.name_gu, 'name_en', OLD.name_en, 'short_name', OLD.short_name,
                        'addr_gu', OLD.addr_gu, 'addr_en', OLD.addr_en,
                        'city_gu', OLD.city_gu, 'city_en', OLD.city_en,
                        'pin', OLD.pin, 'phone1', OLD.phone1, 'phone2', OLD.phone2, 'email', OLD.email,
                        'reg_no', OLD.reg_no, 'pan', OLD.pan, 'g80', OLD.g80,
                        'sign_gu', OLD.sign_gu, 'sign_en', OLD.sign_en,
                        'has_logo', coalesce(length(OLD.logo), 0) > 0),
            json_object('name_gu', NEW.name_gu, 'name_en', NEW.name_en, 'short_name', NEW.short_name,
                        'addr_gu', NEW.addr_gu, 'addr_en', NEW.addr_en,
                        'city_gu', NEW.city_gu, 'city_en', NEW.city_en,
                        'pin', NEW.pin, 'phone1', NEW.phone1, 'phone2', NEW.phone2, 'email', NEW.email,
                        'reg_no', NEW.reg_no, 'pan', NEW.pan, 'g80', NEW.g80,
                        'sign_gu', NEW.sign_gu, 'sign_en', NEW.sign_en,
                        'has_logo', coalesce(length(NEW.logo), 0) > 0,
                        'logo_changed', OLD.logo IS NOT NEW.logo));
END;

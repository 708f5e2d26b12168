-- Users are deactivated, never deleted; at least one active admin stays;
-- changes to users and to the organisation profile are audited. The acting
-- user is the books' setting session.user_id.

CREATE TRIGGER user_no_delete BEFORE DELETE ON user
BEGIN
    SELECT RAISE(ABORT, 'users are deactivated, not deleted');
END;

CREATE TRIGGER user_last_admin BEFORE UPDATE OF active, role ON user
WHEN OLD.active = 1 AND OLD.role = 'admin' AND (NEW.active IS NOT 1 OR NEW.role IS NOT 'admin')
 AND (SELECT count(*) FROM user WHERE active = 1 AND role = 'admin') <= 1
BEGIN
    SELECT RAISE(ABORT, 'at least one active admin is needed');
END;

CREATE TRIGGER user_audit_insert AFTER INSERT ON user
BEGIN
    INSERT INTO audit_log (at, user_id, action, entity, entity_id, old_json, new_json)
    VALUES (strftime('%Y-%m-%dT%H:%M:%S', 'now', 'localtime'),
            (SELECT CAST(value AS INTEGER) FROM setting WHERE key = 'session.user_id'),
            'create', 'user', NEW.id, NULL,
            json_object('name', NEW.name, 'login', NEW.login, 'role', NEW.role, 'active', NEW.active));
END;

-- Changes of login or language alone are not logged; the hash never is.
CREATE TRIGGER user_audit_update AFTER UPDATE ON user
WHEN OLD.name IS NOT NEW.name OR OLD.role IS NOT NEW.role OR OLD.active IS NOT NEW.active
  OR OLD.pin_hash IS NOT NEW.pin_hash OR OLD.must_change_pin IS NOT NEW.must_change_pin
BEGIN
    INSERT INTO audit_log (at, user_id, action, entity, entity_id, old_json, new_json)
    VALUES (strftime('%Y-%m-%dT%H:%M:%S', 'now', 'localtime'),
            (SELECT CAST(value AS INTEGER) FROM setting WHERE key = 'session.user_id'),
            CASE WHEN OLD.active IS NOT NEW.active
                      THEN CASE WHEN NEW.active = 1 THEN 'activate' ELSE 'deactivate' END
                 WHEN OLD.pin_hash IS NOT NEW.pin_hash
                      THEN CASE WHEN NEW.must_change_pin = 1 THEN 'pin_reset' ELSE 'pin_change' END
                 ELSE 'update' END,
            'user', NEW.id,
            json_object('name', OLD.name, 'role', OLD.role, 'active', OLD.active,
                        'must_change_pin', OLD.must_change_pin),
            json_object('name', NEW.name, 'role', NEW.role, 'active', NEW.active,
                        'must_change_pin', NEW.must_change_pin));
END;

-- The logo itself is never copied into the log, only whether there is one.
CREATE TRIGGER organisation_audit_insert AFTER INSERT ON organisation
BEGIN
    INSERT INTO audit_log (at, user_id, action, entity, entity_id, old_json, new_json)
    VALUES (strftime('%Y-%m-%dT%H:%M:%S', 'now', 'localtime'),
            (SELECT CAST(value AS INTEGER) FROM setting WHERE key = 'session.user_id'),
            'create', 'organisation', NEW.id, NULL,
            json_object('name_gu', NEW.name_gu, 'name_en', NEW.name_en,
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
  OR OLD.logo IS NOT NEW.logo
BEGIN
    INSERT INTO audit_log (at, user_id, action, entity, entity_id, old_json, new_json)
    VALUES (strftime('%Y-%m-%dT%H:%M:%S', 'now', 'localtime'),
            (SELECT CAST(value AS INTEGER) FROM setting WHERE key = 'session.user_id'),
            'update', 'organisation', NEW.id,
            json_object('name_gu', OLD.name_gu, 'name_en', OLD.name_en,
                        'addr_gu', OLD.addr_gu, 'addr_en', OLD.addr_en,
                        'city_gu', OLD.city_gu, 'city_en', OLD.city_en,
                        'pin', OLD.pin, 'phone1', OLD.phone1, 'phone2', OLD.phone2, 'email', OLD.email,
                        'reg_no', OLD.reg_no, 'pan', OLD.pan, 'g80', OLD.g80,
                        'sign_gu', OLD.sign_gu, 'sign_en', OLD.sign_en,
                        'has_logo', coalesce(length(OLD.logo), 0) > 0),
            json_object('name_gu', NEW.name_gu, 'name_en', NEW.name_en,
                        'addr_gu', NEW.addr_gu, 'addr_en', NEW.addr_en,
                        'city_gu', NEW.city_gu, 'city_en', NEW.city_en,
                        'pin', NEW.pin, 'phone1', NEW.phone1, 'phone2', NEW.phone2, 'email', NEW.email,
                        'reg_no', NEW.reg_no, 'pan', NEW.pan, 'g80', NEW.g80,
                        'sign_gu', NEW.sign_gu, 'sign_en', NEW.sign_en,
                        'has_logo', coalesce(length(NEW.logo), 0) > 0,
                        'logo_changed', OLD.logo IS NOT NEW.logo));
END;

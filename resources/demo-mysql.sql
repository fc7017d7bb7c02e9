-- Demo database for Quillfen: a small bakery's purchasing records.
--
-- MariaDB 10.11, utf8mb4. Load into an existing, selected database:
--   mariadb DBNAME < demo-mysql.sql
--
--   suppliers        10 rows   who delivers
--   articles         30 rows   what is bought
--   deliveries       25 rows   one row per delivery
--   delivery_lines   53 rows   the articles of each delivery
--   v_delivery_totals          view: each delivery with supplier and cost
--
-- The data holds accented letters, emoji, an apostrophe, an empty string
-- that is not NULL, NULLs in several columns and binary values.

SET NAMES utf8mb4;

DROP VIEW IF EXISTS v_delivery_totals;
DROP TABLE IF EXISTS delivery_lines;
DROP TABLE IF EXISTS deliveries;
DROP TABLE IF EXISTS articles;
DROP TABLE IF EXISTS suppliers;

CREATE TABLE suppliers (
  supplier_id   INT           NOT NULL,
  name          VARCHAR(100)  NOT NULL,
  country       CHAR(2)       NULL,
  contact_email VARCHAR(120)  NULL,        -- NULL = unknown, '' = has none
  phone         VARCHAR(30)   NULL,
  is_active     TINYINT(1)    NOT NULL DEFAULT 1,
  notes         TEXT          NULL,
  PRIMARY KEY (supplier_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE articles (
  article_id    INT           NOT NULL,
  supplier_id   INT           NOT NULL,
  sku           VARCHAR(20)   NOT NULL,
  title         VARCHAR(120)  NOT NULL,
  unit          VARCHAR(10)   NOT NULL,
  price         DECIMAL(12,2) NOT NULL,
  weight_kg     DOUBLE        NULL,
  barcode       BIGINT        NULL,
  organic       BOOLEAN       NOT NULL DEFAULT FALSE,
  listed_on     DATE          NULL,
  label_png     BLOB          NULL,        -- a few bytes standing in for a label image
  PRIMARY KEY (article_id),
  UNIQUE KEY uq_articles_sku (sku),
  CONSTRAINT fk_articles_supplier FOREIGN KEY (supplier_id)
    REFERENCES suppliers (supplier_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE deliveries (
  delivery_id   BIGINT        NOT NULL,
  supplier_id   INT           NOT NULL,
  delivered_at  DATETIME      NOT NULL,
  unload_time   TIME          NULL,        -- time spent unloading
  received_by   VARCHAR(60)   NULL,
  checksum      VARBINARY(16) NULL,
  remark        TEXT          NULL,
  PRIMARY KEY (delivery_id),
  CONSTRAINT fk_deliveries_supplier FOREIGN KEY (supplier_id)
    REFERENCES suppliers (supplier_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE delivery_lines (
  delivery_id   BIGINT        NOT NULL,
  line_no       INT           NOT NULL,
  article_id    INT           NOT NULL,
  quantity      DECIMAL(12,2) NOT NULL,
  unit_cost     DECIMAL(12,2) NOT NULL,
  temperature_c DOUBLE        NULL,        -- measured on arrival, chilled goods only
  PRIMARY KEY (delivery_id, line_no),
  CONSTRAINT fk_lines_delivery FOREIGN KEY (delivery_id)
    REFERENCES deliveries (delivery_id),
  CONSTRAINT fk_lines_article FOREIGN KEY (article_id)
    REFERENCES articles (article_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE VIEW v_delivery_totals AS
SELECT d.delivery_id, d.delivered_at, s.name AS supplier,
       COUNT(l.line_no) AS line_count,
       COALESCE(SUM(ROUND(l.quantity * l.unit_cost, 2)), 0) AS total_cost
  FROM deliveries d
  JOIN suppliers s ON s.supplier_id = d.supplier_id
  LEFT JOIN delivery_lines l ON l.delivery_id = d.delivery_id
 GROUP BY d.delivery_id, d.delivered_at, s.name;

-- suppliers
INSERT INTO suppliers VALUES (1, 'Młyn Żarnowiec Sp. z o.o.', 'PL', 'biuro@mlyn-zarnowiec.example', '+48 58 123 45 67', 1, 'Mąka pszenna i żytnia; dostawy we wtorki.');
INSERT INTO suppliers VALUES (2, 'Molkerei Grünwald', 'AT', 'bestellung@gruenwald.example', '+43 1 234 5678', 1, NULL);
INSERT INTO suppliers VALUES (3, 'O''Sullivan Butter Co.', 'IE', 'orders@osullivan.example', NULL, 1, 'Irish butter, salted & unsalted.');
INSERT INTO suppliers VALUES (4, 'Ferme Bérénice', 'FR', '', '+33 4 75 00 00 00', 1, 'Œufs plein air — livraison le vendredi.');
INSERT INTO suppliers VALUES (5, 'Kaffe-Rösteriet Ørnø', 'DK', 'hej@ornoe.example', NULL, 1, 'Kaffebønner ☕ ristet hver mandag.');
INSERT INTO suppliers VALUES (6, 'Cukrovar Dobrovice', 'CZ', NULL, '+420 326 000 000', 1, 'Řepný cukr, balení 25 kg.');
INSERT INTO suppliers VALUES (7, 'Frutas Peñíscola 🍊', 'ES', 'ventas@penyiscola.example', '+34 964 00 00 00', 1, NULL);
INSERT INTO suppliers VALUES (8, 'Nordic Packaging AB', 'SE', 'sales@nordicpack.example', '+46 8 000 00 00', 1, '');
INSERT INTO suppliers VALUES (9, 'Gewürzhaus Müßig', 'DE', 'info@muessig.example', NULL, 0, 'Geschlossen seit 2024 – nicht mehr bestellen.');
INSERT INTO suppliers VALUES (10, 'Local Honey Collective', NULL, NULL, NULL, 1, NULL);

-- articles
INSERT INTO articles VALUES (1001, 1, 'FL-W550', 'Mąka pszenna typ 550', 'kg', 0.89, 25.0, 5901234030574, FALSE, '2022-09-30', X'89504E470D0A1A0A');
INSERT INTO articles VALUES (1002, 1, 'FL-R720', 'Mąka żytnia typ 720', 'kg', 1.05, 25.0, 5901234015833, TRUE, '2022-07-02', NULL);
INSERT INTO articles VALUES (1003, 1, 'FL-SPLT', 'Spelt flour (Dinkel)', 'kg', 1.95, 10.0, 5901234236379, TRUE, '2022-10-11', NULL);
INSERT INTO articles VALUES (1004, 2, 'DA-MILK', 'Vollmilch 3,5 %', 'l', 1.12, 1.03, 5901234276991, FALSE, '2022-11-26', NULL);
INSERT INTO articles VALUES (1005, 2, 'DA-CRM', 'Schlagobers 36 %', 'l', 4.40, 1.0, 5901234219818, FALSE, '2022-04-24', NULL);
INSERT INTO articles VALUES (1006, 2, 'DA-QRK', 'Topfen 20 %', 'kg', 3.80, 1.0, 5901234295413, TRUE, '2023-05-30', NULL);
INSERT INTO articles VALUES (1007, 3, 'BU-SAL', 'Salted butter', 'kg', 8.60, 1.0, 5901234074113, FALSE, '2023-09-30', X'0001027F80FEFF00');
INSERT INTO articles VALUES (1008, 3, 'BU-UNS', 'Unsalted butter', 'kg', 8.45, 1.0, 5901234059999, FALSE, '2022-09-13', NULL);
INSERT INTO articles VALUES (1009, 4, 'EG-L30', 'Œufs plein air, calibre L (×30)', 'tray', 7.90, 1.95, 5901234078783, TRUE, '2023-04-20', NULL);
INSERT INTO articles VALUES (1010, 4, 'EG-M30', 'Œufs plein air, calibre M (×30)', 'tray', 7.20, 1.75, 5901234048901, TRUE, '2022-10-22', NULL);
INSERT INTO articles VALUES (1011, 5, 'CF-ESP', 'Espresso-bønner ☕', 'kg', 21.50, 1.0, 5901234191630, FALSE, '2023-03-13', X'275C22000A');
INSERT INTO articles VALUES (1012, 5, 'CF-FLT', 'Filterkaffe, lys ristet', 'kg', 18.90, 1.0, 5901234083280, TRUE, '2023-09-25', NULL);
INSERT INTO articles VALUES (1013, 6, 'SU-WHT', 'Cukr krystal bílý', 'kg', 0.78, 25.0, 5901234257638, FALSE, '2023-09-02', NULL);
INSERT INTO articles VALUES (1014, 6, 'SU-ICE', 'Cukr moučka', 'kg', 1.10, 10.0, 5901234160502, FALSE, '2022-05-15', NULL);
INSERT INTO articles VALUES (1015, 7, 'FR-ORA', 'Naranjas de zumo 🍊', 'kg', 1.60, NULL, NULL, FALSE, '2022-05-01', NULL);
INSERT INTO articles VALUES (1016, 7, 'FR-LEM', 'Limones', 'kg', 2.10, NULL, NULL, TRUE, '2023-06-14', NULL);
INSERT INTO articles VALUES (1017, 7, 'FR-STR', 'Fresas 🍓', 'kg', 5.90, NULL, NULL, FALSE, '2023-02-19', NULL);
INSERT INTO articles VALUES (1018, 8, 'PK-BOX1', 'Cake box 20×20×10', 'pcs', 0.42, 0.09, 5901234023388, FALSE, '2023-03-27', NULL);
INSERT INTO articles VALUES (1019, 8, 'PK-BAG', 'Paper bag, small', 'pcs', 0.04, 0.004, 5901234101407, FALSE, '2023-11-17', NULL);
INSERT INTO articles VALUES (1020, 8, 'PK-CUP', 'Coffee cup 0,3 l', 'pcs', 0.11, 0.012, 5901234132608, FALSE, '2022-05-01', X'');
INSERT INTO articles VALUES (1021, 9, 'SP-CIN', 'Zimt, gemahlen', 'kg', 14.20, 1.0, 5901234012000, TRUE, '2023-11-01', NULL);
INSERT INTO articles VALUES (1022, 9, 'SP-VAN', 'Vanilleschoten (×10)', 'pack', 12.75, 0.03, 5901234001288, TRUE, '2022-04-04', NULL);
INSERT INTO articles VALUES (1023, 9, 'SP-CAR', 'Kardamom, ganz', 'kg', 39.00, 1.0, 5901234228824, FALSE, '2022-12-04', NULL);
INSERT INTO articles VALUES (1024, 10, 'HO-WLD', 'Wildflower honey', 'kg', 11.00, 1.0, 5901234030645, TRUE, '2023-03-09', NULL);
INSERT INTO articles VALUES (1025, 10, 'HO-HTH', 'Heather honey', 'kg', 14.50, 1.0, 5901234222988, TRUE, '2022-02-12', NULL);
INSERT INTO articles VALUES (1026, 1, 'FL-RYE', 'Razowa mąka żytnia', 'kg', 1.25, 25.0, 5901234275078, TRUE, NULL, NULL);
INSERT INTO articles VALUES (1027, 2, 'DA-BTM', 'Buttermilch', 'l', 0.99, 1.02, 5901234192891, FALSE, '2023-08-06', NULL);
INSERT INTO articles VALUES (1028, 6, 'SU-BRN', 'Třtinový cukr', 'kg', 2.35, 5.0, 5901234287563, TRUE, '2022-06-04', NULL);
INSERT INTO articles VALUES (1029, 8, 'PK-RIB', 'Ribbon, gold, 50 m', 'roll', 3.99, 0.15, 5901234112625, FALSE, NULL, NULL);
INSERT INTO articles VALUES (1030, 10, 'HO-CMB', 'Comb honey', 'pcs', 9.80, 0.4, NULL, TRUE, '2022-04-21', NULL);

-- deliveries
INSERT INTO deliveries VALUES (9000000017, 1, '2024-01-14 06:16:00', NULL, 'Renée', X'9324786C97FC2A0399C59569E1EE04C0', NULL);
INSERT INTO deliveries VALUES (9000000034, 2, '2024-01-21 07:23:00', '00:53:17', 'Ole', X'547162DD618631F2C89B8EC579A15743', 'Two sacks torn; supplier''s driver took photos.');
INSERT INTO deliveries VALUES (9000000051, 2, '2024-01-30 07:37:00', '01:20:00', 'Agnieszka', X'8551EB0AB934F9DC2A58BCF261F5D594', NULL);
INSERT INTO deliveries VALUES (9000000068, 2, '2024-02-04 06:20:00', '00:30:10', 'Tomás', X'CC7D58EA2E6750294591794183772FE4', NULL);
INSERT INTO deliveries VALUES (9000000085, 6, '2024-02-09 05:47:00', NULL, 'Ole', NULL, '');
INSERT INTO deliveries VALUES (9000000102, 2, '2024-02-16 08:30:00', '00:52:48', 'Ole', NULL, NULL);
INSERT INTO deliveries VALUES (9000000119, 1, '2024-02-21 05:51:00', '00:08:37', 'Agnieszka', X'353BF6CC48B29CFAFB6ADF4C3109EC19', NULL);
INSERT INTO deliveries VALUES (9000000136, 8, '2024-02-28 08:37:00', '00:11:14', NULL, X'557D5AE3E0BFD7C367F154E18BB50185', NULL);
INSERT INTO deliveries VALUES (9000000153, 10, '2024-03-03 09:08:00', '00:09:32', 'Agnieszka', X'35BDDE68757B71A3EF928A0A6DA827B8', 'Lieferschein fehlt — nachgereicht per E-Mail.');
INSERT INTO deliveries VALUES (9000000170, 1, '2024-03-08 07:50:00', '00:19:49', 'Agnieszka', NULL, NULL);
INSERT INTO deliveries VALUES (9000000187, 4, '2024-03-16 09:29:00', '00:34:41', 'Ole', NULL, NULL);
INSERT INTO deliveries VALUES (9000000204, 2, '2024-03-20 05:50:00', '00:35:51', 'Tomás', NULL, NULL);
INSERT INTO deliveries VALUES (9000000221, 4, '2024-03-30 07:01:00', '00:21:03', NULL, X'D26B59A365EC523D8B2F45C5FD1E9A5A', NULL);
INSERT INTO deliveries VALUES (9000000238, 1, '2024-04-01 05:37:00', '00:36:18', 'Ole', X'A98FEAC772043184732CB543F1E09AD2', 'Jajka: 3 stłuczone 🥚');
INSERT INTO deliveries VALUES (9000000255, 4, '2024-04-09 06:34:00', '00:13:18', 'Ole', X'9884F7A9786D1650E10F940531865BB4', NULL);
INSERT INTO deliveries VALUES (9000000272, 8, '2024-04-13 08:48:00', '00:20:59', 'Jörg', X'11D88A1C5B8014B2D79CC0E38BD153E4', NULL);
INSERT INTO deliveries VALUES (9000000289, 2, '2024-04-21 06:41:00', '00:52:18', 'Jörg', X'D66042BE44902A2D051DA42D52725545', NULL);
INSERT INTO deliveries VALUES (9000000306, 3, '2024-04-28 07:30:00', '00:54:24', NULL, X'60709F017A529C19F5F70729A098EB71', NULL);
INSERT INTO deliveries VALUES (9000000323, 3, '2024-05-04 05:54:00', '00:51:56', NULL, X'F57A2BAF75E717518C7B8CCD96C70193', NULL);
INSERT INTO deliveries VALUES (9000000340, 4, '2024-05-11 05:54:00', '00:23:33', 'Agnieszka', X'6BED0FFAB93047CE274ACC5837D1F310', 'Delivered early.
Stored in cold room B.');
INSERT INTO deliveries VALUES (9000000357, 5, '2024-05-16 09:05:00', '00:09:20', 'Ole', NULL, NULL);
INSERT INTO deliveries VALUES (9000000374, 10, '2024-05-22 09:08:00', '00:39:36', 'Agnieszka', X'70EE7E600840BCF863074FDF18F2DA53', NULL);
INSERT INTO deliveries VALUES (9000000391, 8, '2024-05-25 07:14:00', '00:05:24', 'Tomás', NULL, NULL);
INSERT INTO deliveries VALUES (9000000408, 8, '2024-05-31 09:03:00', '00:20:43', 'Renée', X'62C30FA3B83F5D4250C1292F8985A489', NULL);
INSERT INTO deliveries VALUES (9000000425, 9, '2024-06-06 07:37:00', '00:14:44', 'Renée', X'334DEA8F1C873CA7765903D9E8DE777E', NULL);

-- delivery_lines
INSERT INTO delivery_lines VALUES (9000000017, 1, 1003, 50.00, 1.95, NULL);
INSERT INTO delivery_lines VALUES (9000000017, 2, 1001, 10.00, 0.89, NULL);
INSERT INTO delivery_lines VALUES (9000000034, 1, 1027, 50.00, 0.99, 4.6);
INSERT INTO delivery_lines VALUES (9000000051, 1, 1027, 20.00, 0.99, 2.5);
INSERT INTO delivery_lines VALUES (9000000051, 2, 1004, 5.00, 1.12, 7.2);
INSERT INTO delivery_lines VALUES (9000000051, 3, 1005, 2.00, 4.40, 4.6);
INSERT INTO delivery_lines VALUES (9000000068, 1, 1005, 1.00, 4.40, 2.8);
INSERT INTO delivery_lines VALUES (9000000068, 2, 1027, 1.00, 0.99, 2.4);
INSERT INTO delivery_lines VALUES (9000000068, 3, 1004, 10.00, 1.12, 5.2);
INSERT INTO delivery_lines VALUES (9000000068, 4, 1006, 1.00, 3.80, 4.4);
INSERT INTO delivery_lines VALUES (9000000085, 1, 1028, 1.00, 2.35, NULL);
INSERT INTO delivery_lines VALUES (9000000085, 2, 1013, 50.00, 0.78, NULL);
INSERT INTO delivery_lines VALUES (9000000085, 3, 1014, 1.00, 1.10, NULL);
INSERT INTO delivery_lines VALUES (9000000102, 1, 1004, 50.00, 1.12, 7.4);
INSERT INTO delivery_lines VALUES (9000000102, 2, 1005, 50.00, 4.40, 5.1);
INSERT INTO delivery_lines VALUES (9000000102, 3, 1027, 100.00, 0.99, 5.5);
INSERT INTO delivery_lines VALUES (9000000102, 4, 1006, 100.00, 3.80, 5.4);
INSERT INTO delivery_lines VALUES (9000000119, 1, 1026, 10.00, 1.25, NULL);
INSERT INTO delivery_lines VALUES (9000000119, 2, 1003, 50.00, 1.95, NULL);
INSERT INTO delivery_lines VALUES (9000000136, 1, 1018, 2.00, 0.42, NULL);
INSERT INTO delivery_lines VALUES (9000000153, 1, 1024, 10.00, 11.00, NULL);
INSERT INTO delivery_lines VALUES (9000000153, 2, 1025, 1.00, 14.50, NULL);
INSERT INTO delivery_lines VALUES (9000000153, 3, 1030, 5.00, 9.80, NULL);
INSERT INTO delivery_lines VALUES (9000000170, 1, 1003, 5.00, 1.95, NULL);
INSERT INTO delivery_lines VALUES (9000000170, 2, 1026, 10.00, 1.25, NULL);
INSERT INTO delivery_lines VALUES (9000000170, 3, 1001, 1.00, 0.89, NULL);
INSERT INTO delivery_lines VALUES (9000000170, 4, 1002, 10.00, 1.05, NULL);
INSERT INTO delivery_lines VALUES (9000000187, 1, 1010, 10.00, 7.20, NULL);
INSERT INTO delivery_lines VALUES (9000000187, 2, 1009, 100.00, 7.90, NULL);
INSERT INTO delivery_lines VALUES (9000000204, 1, 1027, 5.00, 0.99, 5.5);
INSERT INTO delivery_lines VALUES (9000000204, 2, 1005, 2.00, 4.40, 7.3);
INSERT INTO delivery_lines VALUES (9000000221, 1, 1009, 20.00, 7.90, NULL);
INSERT INTO delivery_lines VALUES (9000000221, 2, 1010, 20.00, 7.20, NULL);
INSERT INTO delivery_lines VALUES (9000000238, 1, 1001, 20.00, 0.89, NULL);
INSERT INTO delivery_lines VALUES (9000000255, 1, 1010, 1.00, 7.20, NULL);
INSERT INTO delivery_lines VALUES (9000000255, 2, 1009, 5.00, 7.90, NULL);
INSERT INTO delivery_lines VALUES (9000000272, 1, 1020, 2.00, 0.11, NULL);
INSERT INTO delivery_lines VALUES (9000000289, 1, 1006, 1.00, 3.80, 5.3);
INSERT INTO delivery_lines VALUES (9000000289, 2, 1027, 2.00, 0.99, 2.5);
INSERT INTO delivery_lines VALUES (9000000289, 3, 1004, 10.00, 1.12, 3.0);
INSERT INTO delivery_lines VALUES (9000000306, 1, 1008, 100.00, 8.45, 2.3);
INSERT INTO delivery_lines VALUES (9000000323, 1, 1007, 10.00, 8.60, 4.4);
INSERT INTO delivery_lines VALUES (9000000340, 1, 1010, 1.00, 7.20, NULL);
INSERT INTO delivery_lines VALUES (9000000340, 2, 1009, 1.00, 7.90, NULL);
INSERT INTO delivery_lines VALUES (9000000357, 1, 1011, 2.00, 21.50, NULL);
INSERT INTO delivery_lines VALUES (9000000374, 1, 1030, 100.00, 9.80, NULL);
INSERT INTO delivery_lines VALUES (9000000374, 2, 1024, 2.00, 11.00, NULL);
INSERT INTO delivery_lines VALUES (9000000391, 1, 1020, 20.00, 0.11, NULL);
INSERT INTO delivery_lines VALUES (9000000408, 1, 1019, 5.00, 0.04, NULL);
INSERT INTO delivery_lines VALUES (9000000408, 2, 1018, 2.00, 0.42, NULL);
INSERT INTO delivery_lines VALUES (9000000408, 3, 1029, 2.00, 3.99, NULL);
INSERT INTO delivery_lines VALUES (9000000408, 4, 1020, 10.00, 0.11, NULL);
INSERT INTO delivery_lines VALUES (9000000425, 1, 1023, 10.00, 39.00, NULL);
